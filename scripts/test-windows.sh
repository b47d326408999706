#!/usr/bin/env bash
# The Windows build: the core, vistrelle-cli.exe and the tests cross-compiled with mingw-w64
# (the windows preset), the tests run under Wine in a Wine prefix of the build's own.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX="$PWD/build/windows/wine"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX"

# One screen for the whole run, for the window's tests: Wine's desktop process starts with the
# first program and keeps the screen it found, so every program of the run is given the same
# one (a program started without a screen would leave the window's tests none).
xvfb=""
if command -v Xvfb >/dev/null; then
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" </dev/null \
        >/dev/null 2>&1 &
    xvfb=$!
    # Until Xvfb names its display, for a minute at the most.
    for _ in $(seq 600); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$displayfile")"
    export DISPLAY
    rm -f "$displayfile"
fi

# One Wine server for the whole run, with Wine's own services started before anything else:
# otherwise every test program pays for starting them, and services that a test starts keep
# CTest's output pipes open, so CTest waits for them forever. The first start also makes the
# prefix.
wineserver -p
trap 'wineserver -k 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1
# Wine shows every file whose name starts with a dot as hidden; Windows goes by the attribute
# alone, which the tests of the temporary files look at.
wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f </dev/null >/dev/null 2>&1

cmake --workflow --preset windows

# The download: the stripped Release build packed into its ZIP (cpack), unpacked; both
# programs run from the unpacked folder: the command-line tool on the worked examples of the
# page format and the other process tests, the window started and driven as Explorer would.
cmake --workflow --preset windows-release
zip=$(ls build/windows-release/vistrelle-*-win64.zip)
unpacked=build/windows-release/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "../$(basename "$zip")")
folder=$(ls -d "$unpacked"/vistrelle-*-win64)
for part in vistrelle.exe vistrelle-cli.exe README-Windows.txt vistrelle-cli.txt LICENSE.txt \
    THIRD-PARTY-NOTICES.txt; do
    if [ ! -s "$folder/$part" ]; then
        echo "test-windows: $zip holds no $part" >&2
        exit 1
    fi
done
# Text as Notepad reads it: a UTF-8 byte order mark, and every line ended by CR LF.
for text in "$folder"/*.txt; do
    if [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
        LC_ALL=C grep -qv $'\r$' "$text"; then
        echo "test-windows: $(basename "$text") is not UTF-8 with a mark and CR LF lines" >&2
        exit 1
    fi
done
echo "=== $zip: $(stat -c %s "$zip") bytes, vistrelle.exe $(stat -c %s "$folder/vistrelle.exe")" \
    "bytes, vistrelle-cli.exe $(stat -c %s "$folder/vistrelle-cli.exe") bytes"
VISTRELLE_CLI_EXE=$(winepath -w "$folder/vistrelle-cli.exe") \
    wine build/windows/tests/cli/vistrelle_cli_tests.exe \
    --gtest_filter='CliProcessTest.*:CliStreamsWin32Test.*' </dev/null
VISTRELLE_EXE=$(winepath -w "$folder/vistrelle.exe") \
    wine build/windows/tests/win32window/vistrelle_win32window_tests.exe \
    --gtest_filter='FormProgramTest.*' </dev/null
