#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, as the window's tests
# need a screen. Usage: on-screen.sh WINE PROGRAM [ARGUMENTS...]
# Exit status 77 (skipped) when there is no xvfb-run.
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
    echo "on-screen: no xvfb-run (xvfb); the window's tests need a screen"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
