#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang), the page builder's and the media
# check's header readers', and fuzzes them for a bounded time between them:
# VISTRELLE_FUZZ_SECONDS, 60 by default, two thirds to the pages and a third to the headers.
# Exits non-zero when an input crashes or breaks a rule; that input is left in
# <build>/findings/ and belongs in fuzz/regressions/ (fuzz/header-regressions/) once the
# fault is fixed, so every later build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VISTRELLE_FUZZ_SECONDS:-60}
build=${VISTRELLE_FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build"
cmake --build "$build" -j "$(nproc)"

# New inputs go to the first folder, which lives in the build; the committed seeds and
# regressions are read only.
header_seconds=$((seconds / 3))
page_seconds=$((seconds - header_seconds))
mkdir -p "$build/corpus" "$build/header-corpus" "$build/findings"
"$build/fuzz/page_text_fuzzer" \
    -max_total_time="$page_seconds" \
    -max_len=4096 \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$build/findings/" \
    "$build/corpus" fuzz/corpus fuzz/regressions

"$build/fuzz/media_header_fuzzer" \
    -max_total_time="$header_seconds" \
    -max_len=16384 \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$build/findings/" \
    "$build/header-corpus" fuzz/header-corpus fuzz/header-regressions
