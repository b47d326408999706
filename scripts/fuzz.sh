#!/usr/bin/env bash
# Builds the page builder's libFuzzer target (the fuzz preset, clang) and fuzzes it for a
# bounded time: VISTRELLE_FUZZ_SECONDS, 60 by default. Exits non-zero when an input crashes
# or breaks a page rule; that input is left in <build>/findings/ and belongs in
# fuzz/regressions/ once the fault is fixed, so every later build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VISTRELLE_FUZZ_SECONDS:-60}
build=${VISTRELLE_FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build"
cmake --build "$build" -j "$(nproc)"

# New inputs go to the first folder, which lives in the build; the committed seeds and
# regressions are read only.
mkdir -p "$build/corpus" "$build/findings"
"$build/fuzz/page_text_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$build/findings/" \
    "$build/corpus" fuzz/corpus fuzz/regressions
