#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a bounded fuzzing run of the page
# builder, then the debug build's tests and the same tests under AddressSanitizer + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

if [ -x scripts/fuzz.sh ]; then
    echo "=== fuzz"
    scripts/fuzz.sh
fi

jobs=$(nproc)
for preset in dev asan; do
    echo "=== ${preset}: configure, build, test"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
