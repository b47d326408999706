#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. First the fast gate, which fails in
# minutes on most faults: the layout check (scripts/check-format.sh), the debug build with GCC
# and its tests, then clang-tidy over that build (scripts/clang-tidy.sh). Then the rest: a
# bounded fuzzing run of the page builder, AddressSanitizer + UBSan, debug with Clang,
# ThreadSanitizer (each one CMake workflow: configure, build, test), and the Windows build,
# cross-compiled, with its tests under Wine (scripts/test-windows.sh). Warnings are errors in
# every build.
#
#   scripts/test.sh          everything
#   scripts/test.sh --gate   the fast gate only
#
# CTest runs as many tests at once as this process has processors (what nproc counts: the
# affinity that taskset, a container or a cgroup sets), unless CTEST_PARALLEL_LEVEL says
# otherwise; the browser tests count three each. Each step says what it took, and the last
# lines sum them up, also when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

gate_only=no
case "${1:-}" in
    "") ;;
    --gate) gate_only=yes ;;
    *)
        echo "usage: scripts/test.sh [--gate]" >&2
        exit 2
        ;;
esac

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

steps=()
total_start=$SECONDS
summary() {
    local status=$?
    echo "=== steps (${CTEST_PARALLEL_LEVEL} tests at once):"
    local line
    for line in "${steps[@]}"; do
        echo "    $line"
    done
    echo "=== total: $((SECONDS - total_start)) s$([ "$status" -eq 0 ] || echo ", FAILED")"
}
trap summary EXIT

# step NAME COMMAND...: runs the command, noting its time under NAME.
step() {
    local name=$1
    shift
    echo "=== ${name}"
    local start=$SECONDS
    local status=0
    "$@" || status=$?
    local took=$((SECONDS - start))
    if [ "$status" -ne 0 ]; then
        steps+=("${name}: ${took} s, failed (exit ${status})")
        echo "=== ${name}: failed after ${took} s"
        exit "$status"
    fi
    steps+=("${name}: ${took} s")
    echo "=== ${name}: ${took} s"
}

# A check says 77 where this machine lacks its tool (clang-format 14, clang-tidy): skipped.
unless_missing() {
    local status=0
    "$@" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ]
}

step install-deps scripts/install-deps.sh
step format unless_missing scripts/check-format.sh
step dev cmake --workflow --preset dev
step clang-tidy unless_missing scripts/clang-tidy.sh build/dev
if [ "$gate_only" = yes ]; then
    exit 0
fi

step fuzz scripts/fuzz.sh
for workflow in asan tsan; do
    step "$workflow" cmake --workflow --preset "$workflow"
done
step windows scripts/test-windows.sh
