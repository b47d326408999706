#!/bin/sh
# Runs one window test on a virtual X display with its own session bus and the accessibility
# bus, so Qt's bridge to AT-SPI is switched on and every accessibility event goes through it.
# Exits 77 (skipped) where the display or the buses cannot be had.
set -u
test_program=$1

for tool in dbus-run-session xvfb-run; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (packages dbus-daemon, xvfb)"
        exit 77
    fi
done
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$candidate" ]; then
        launcher=$candidate
        break
    fi
done
if [ -z "$launcher" ]; then
    echo "skipped: at-spi-bus-launcher is missing (package at-spi2-core)"
    exit 77
fi

# A runtime folder of its own: the accessibility bus's socket goes there (without one, into
# ~/.cache/at-spi, where every session running at the same time would take the same socket,
# and one test's events would reach another's bus).
runtime=$(mktemp -d) || exit 1
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

dbus-run-session -- sh -c '
    "$1" --launch-immediately &
    launcher=$!
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
        xvfb-run -a "$2"
    status=$?
    kill "$launcher" 2>/dev/null
    exit "$status"
' sh "$launcher" "$test_program"
exit $?
