#!/usr/bin/env bash
# CI's check that the benchmark still runs end to end: small trees, one pair per figure, a
# small file for the copy stall. Nothing is timed against a target and nothing is asserted on
# speed; the results go to bench/work, not to bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
work="${VISTRELLE_BENCH_WORK:-bench/work}"
mkdir -p "$work"
bench/run.sh --sizes "300 1000" --pairs 1 --big $((64 * 1024 * 1024)) \
    --results "$work/smoke-results.md"
# The web-ready figures on a dozen small pictures and four short clips.
bench/web-ready.sh --small --photos 12 --clips 4 --pairs 1 --results "$work/smoke-results.md"
