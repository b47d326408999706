#!/usr/bin/env bash
# Makes docs/images/window.png, the README's picture of the window, from the dev build on a
# virtual display (Xvfb), so it shows the desktop's real font rendering.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset dev >/dev/null
cmake --build --preset dev --target window_screenshot
xvfb-run -a -s "-screen 0 1024x768x24" build/dev/tests/window/window_screenshot docs/images/window.png
echo "wrote docs/images/window.png"
