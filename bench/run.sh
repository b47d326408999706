#!/usr/bin/env bash
# The benchmark, in one command: builds the release programs into build/bench, makes the media
# trees under bench/work, measures every figure against its baseline in alternating pairs and
# writes the table into bench/RESULTS.md, between its markers there (the rest is kept).
#
#   bench/run.sh [--sizes "1000 10000 100000"] [--pairs 5] [--figures "a b c d e f"]
#                [--results FILE] [--big BYTES]
#
# --big sets the size of the one sparse file whose copy the window's stall is measured on
# (0 leaves that figure out); --pairs is for the largest tree, smaller ones get three times as
# many; --figures runs only the figures named (the copying run, b, is the longest of all).
# Sizes up to 1000000 are meant: a tree of N pictures takes about N * 4 KB of disk, and a
# copying run as much again. Needs cmake, ninja, GNU time (/usr/bin/time) and coreutils.
# The release build uses 4 jobs (VISTRELLE_BENCH_JOBS to change it): the machine is shared.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
command_line="$*"
sizes="1000 10000 100000"
pairs=5
results="$root/bench/RESULTS.md"
big=$((2 * 1024 * 1024 * 1024))
figures="a b c d e f"
while [ $# -gt 0 ]; do
    case "$1" in
        --sizes) sizes=$2; shift 2 ;;
        --pairs) pairs=$2; shift 2 ;;
        --results) results=$2; shift 2 ;;
        --big) big=$2; shift 2 ;;
        --figures) figures=$2; shift 2 ;;
        *) echo "usage: bench/run.sh [--sizes LIST] [--pairs N] [--figures LIST] [--results FILE]" \
                "[--big BYTES]" >&2
           exit 2 ;;
    esac
done

wanted() { case " $figures " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

build="$root/build/bench"
work="${VISTRELLE_BENCH_WORK:-$root/bench/work}"
mkdir -p "$work"
runs="$work/runs.tsv"
: >"$runs"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)

echo "=== building (release preset) in $build"
cmake --preset release -B "$build" >/dev/null
targets=(vistrelle-cli vistrelle-bench-tree vistrelle-bench-floor)
if [ -f "$root/src/window/CMakeLists.txt" ]; then
    targets+=(vistrelle-bench-window)
fi
cmake --build "$build" -j "${VISTRELLE_BENCH_JOBS:-4}" --target "${targets[@]}" >/dev/null

cli="$build/src/cli/vistrelle-cli"
tree="$build/bench/vistrelle-bench-tree"
floor="$build/bench/vistrelle-bench-floor"
window="$build/bench/vistrelle-bench-window"
have_window=0
[ -x "$window" ] && have_window=1

export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder; a session without one gets it here.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

# ---- one timed run: wall time by the shell's clock, peak memory by GNU time
last_seconds=0
last_kb=0
last_stall=""
last_waiting=""
last_busy=""
last_asleep=""
last_long=""
last_own_over=""
timed() {
    local memfile="$work/time.txt" out="$work/stdout.txt"
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$memfile" "$@" >"$out"
    local end=$EPOCHREALTIME
    last_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    last_kb=$(tail -n 1 "$memfile")
    last_stall=$(awk '$1 == "longest-stall-ms" { print $2 }' "$out")
    last_waiting=$(awk '$1 == "longest-stall-waiting-ms" { print $2 }' "$out")
    last_busy=$(awk '$1 == "longest-busy-ms" { print $2 }' "$out")
    last_asleep=$(awk '$1 == "longest-stall-asleep-ms" { print $2 }' "$out")
    last_long=$(awk '$1 == "long-gaps" { print $2 }' "$out")
    last_own_over=$(awk '$1 == "own-work-per-gap" { print $6 }' "$out")
}

# Before each run, not timed: an empty output folder and nothing left to write back.
fresh() {
    rm -rf "$1"
    sync
}

record() { # N figure side pair seconds kb [stall waiting busy asleep long-gaps own-over-16]
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$runs"
}

# ---- the commands of each side; $src is the tree, the output folders live in $work
side_cli() { fresh "$work/out-cli"; timed "$cli" --source "$src" --output "$work/out-cli" --subdirs; }
side_floor() { fresh "$work/out-floor"; timed "$floor" "$work/sizes.txt" "$work/out-floor"; }
side_cli_overview() {
    fresh "$work/out-overview"
    timed "$cli" --source "$src" --output "$work/out-overview" --subdirs --overview
}
side_cli_order() {
    fresh "$work/out-order"
    timed "$cli" --source "$src" --output "$work/out-order" --subdirs --order taken
}
side_cli_copy() {
    fresh "$work/out-copy"
    timed "$cli" --source "$src" --output "$work/out-copy" --subdirs --copy
}
side_cp() {
    fresh "$work/out-cp"
    mkdir "$work/out-cp"
    timed find "$src" -type f -exec cp -t "$work/out-cp" {} +
}
side_window() {
    fresh "$work/out-window"
    timed "$window" --source "$src" --output "$work/out-window" --subdirs
}

# A B A B ...: both sides see the same state of the machine. Short runs are more at the mercy
# of whatever else the machine does, so trees below the largest get three times the pairs.
pair_up() { # N figure sideA sideB
    local n=$1 figure=$2 a=$3 b=$4 p count=$pairs
    [ "$n" -lt "$largest" ] && count=$((pairs * 3))
    for p in $(seq 1 "$count"); do
        "$a"; record "$n" "$figure" A "$p" "$last_seconds" "$last_kb" "$last_stall" \
            "$last_waiting" "$last_busy" "$last_asleep" "$last_long" "$last_own_over"
        "$b"; record "$n" "$figure" B "$p" "$last_seconds" "$last_kb" "$last_stall" \
            "$last_waiting" "$last_busy" "$last_asleep" "$last_long" "$last_own_over"
    done
    echo "    $figure done"
}

largest=0
for n in $sizes; do
    [ "$n" -gt "$largest" ] && largest=$n
done

for n in $sizes; do
    src="$work/tree-$n"
    folders=$((n / 100 > 0 ? n / 100 : 1))
    if [ ! -f "$src.done" ]; then
        echo "=== making $n pictures in $folders folders"
        rm -rf "$src"
        "$tree" "$src" "$n" "$folders" --videos 8
        touch "$src.done"
    fi
    echo "=== N = $n"
    # A first run warms the cache and gives the page sizes the floor writes.
    side_cli
    find "$work/out-cli" -maxdepth 1 -name 'show*.html' -printf '%f %s\n' >"$work/sizes.txt"
    wanted a && pair_up "$n" a side_cli side_floor
    wanted b && pair_up "$n" b side_cli_copy side_cp
    wanted e && pair_up "$n" e side_cli_overview side_cli
    wanted f && pair_up "$n" f side_cli_order side_cli
    if [ "$have_window" = 1 ] && wanted c; then
        pair_up "$n" c side_window side_cli
    fi
    rm -rf "$work/out-cli" "$work/out-floor" "$work/out-copy" "$work/out-cp" "$work/out-window" \
        "$work/out-overview" "$work/out-order"
done

if [ "$have_window" = 1 ] && [ "$big" -gt 0 ] && wanted d; then
    echo "=== window copying one file of $big bytes"
    src="$work/tree-big"
    rm -rf "$src"
    mkdir -p "$src"
    "$tree" --sparse "$src/big.jpg" "$big"
    for p in $(seq 1 3); do
        fresh "$work/out-big"
        timed "$window" --source "$src" --output "$work/out-big" --copy
        record big d A "$p" "$last_seconds" "$last_kb" "$last_stall" "$last_waiting" "$last_busy" \
            "$last_asleep" "$last_long" "$last_own_over"
    done
    rm -rf "$src" "$work/out-big"
fi

machine="$(nproc) cores ($(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)), \
$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), \
Linux $(uname -r), $(findmnt -no FSTYPE -T "$work") ($(findmnt -no OPTIONS -T "$work")) under \
the work folder, \
load average $load_start at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end; \
the whole run took $((SECONDS / 60)) minutes"
table=$(awk -v machine="$machine" -v pairs="$pairs" -v big="$big" -v figures="$figures" \
    -f "$root/bench/summarize.awk" "$runs")
echo
echo "$table"

# Only the part between the markers is bench/run.sh's; the rest of the file is written by
# hand (and by bench/web-ready.sh between its own markers) and kept.
begin='<!-- run.sh: written by bench/run.sh -->'
end='<!-- run.sh: end -->'
section="$begin
## Pages, copies and the window (\`bench/run.sh\`)

Written by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'):

    bench/run.sh $command_line

$table
$end"
if [ -f "$results" ] && grep -qF "$begin" "$results"; then
    awk -v b="$begin" -v e="$end" -v s="$section" '
        index($0, b) == 1 { print s; skip = 1; next }
        index($0, e) == 1 { skip = 0; next }
        !skip' "$results" >"$results.new"
    mv "$results.new" "$results"
elif [ -f "$results" ]; then
    printf '\n%s\n' "$section" >>"$results"
else
    printf '# Benchmark results\n\n%s\n' "$section" >"$results"
fi
echo
echo "written: $results"
