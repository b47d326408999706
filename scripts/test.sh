#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a bounded fuzzing run of the page
# builder, then every test in four builds, each one CMake workflow (configure, build, test):
# debug with GCC, AddressSanitizer + UBSan, debug with Clang, and ThreadSanitizer. Warnings are
# errors in all of them, and each runs the layout check (scripts/check-format.sh); after the
# debug build, clang-tidy (scripts/clang-tidy.sh). Then the Windows build, cross-compiled,
# with its tests under Wine (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "=== fuzz"
SECONDS=0
scripts/fuzz.sh
echo "=== fuzz: ${SECONDS} s"

for workflow in dev asan clang tsan; do
    echo "=== ${workflow}: configure, build, test"
    SECONDS=0
    cmake --workflow --preset "$workflow"
    echo "=== ${workflow}: ${SECONDS} s"
    if [ "$workflow" = dev ]; then
        # Static analysis over the dev build's compile commands; warnings are errors.
        echo "=== clang-tidy"
        SECONDS=0
        tidy_status=0
        scripts/clang-tidy.sh build/dev || tidy_status=$?
        if [ "$tidy_status" -ne 0 ] && [ "$tidy_status" -ne 77 ]; then
            exit "$tidy_status"
        fi
        echo "=== clang-tidy: ${SECONDS} s"
    fi
done

echo "=== windows: cross build, tests under Wine"
SECONDS=0
scripts/test-windows.sh
echo "=== windows: ${SECONDS} s"
