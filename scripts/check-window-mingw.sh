#!/usr/bin/env bash
# Compiles every source of the window with the mingw-w64 compiler of the Windows build, for
# syntax only, against this machine's Qt 6 headers and with the macros a Windows Qt sets. No
# Qt for Windows is to be had here, so the window cannot be built for Windows; this finds what
# would break that build (a POSIX header, a call Windows lacks) before it lands.
# Usage: check-window-mingw.sh COMPILER GENERATED_INCLUDE_DIR
# Exit status 77 (skipped) when the Qt headers are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=$1
generated=$2

qt=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || true)
if [ -z "$qt" ] || [ ! -f "$qt/QtWidgets/QWidget" ]; then
    echo "check-window-mingw: no Qt 6 Widgets headers (qt6-base-dev); not checked"
    exit 77
fi

flags=(
    -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
    # What a Windows Qt's CMake targets define for a program that links Qt6::Widgets and its
    # MinGW entry point, and what the project defines everywhere.
    -DUNICODE -D_UNICODE -DWIN32 -DWIN64 -DMINGW_HAS_SECURE_API=1
    -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_NEEDS_QMAIN
    -DQT_DEPRECATED_WARNINGS_SINCE=0x060200
    -Isrc "-I$generated"
    -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets"
)

failed=0
# Two at a time: the other tests of the build run beside it.
if ! printf '%s\0' src/window/*.cpp |
    xargs -0 -n 1 -P 2 "$compiler" "${flags[@]}"; then
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "check-window-mingw: the window's sources do not compile for Windows (see above)"
    exit 1
fi
echo "check-window-mingw: $(printf '%s\n' src/window/*.cpp | wc -l) window sources compile for Windows"
