#!/usr/bin/env bash
# Installs what building and running Vistrelle needs (not what its tests need), builds it
# (optimised) and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vistrelle vistrelle-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat <<MSG
Vistrelle is built, but this machine has no display to open its window on
(neither DISPLAY nor WAYLAND_DISPLAY is set).

The command-line tool builds the same slideshow without a window, for example:

    build/release/src/cli/vistrelle-cli --source ~/Pictures --output ~/Desktop/Slidehsow

(see build/release/src/cli/vistrelle-cli --help), or start the window on a virtual display:

    xvfb-run build/release/src/window/vistrelle
MSG
    exit 0
fi

exec build/release/src/window/vistrelle
