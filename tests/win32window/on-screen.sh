#!/usr/bin/env bash
# Runs a Windows program under Wine on a screen, as the window's tests need one: the screen
# of the run (DISPLAY, which scripts/test-windows.sh sets up for every program of the Windows
# run, since Wine's desktop keeps the screen its first program had), else a virtual X display
# of its own. Usage: on-screen.sh WINE PROGRAM [ARGUMENTS...]
# Exit status 77 (skipped) when there is neither.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null; then
    echo "on-screen: no xvfb-run (xvfb); the window's tests need a screen"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
