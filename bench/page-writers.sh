#!/usr/bin/env bash
# Ways of writing a run's pages, side by side: vistrelle-bench-floor's ways (the floor's open,
# write and close per page; the program's own writer; io_uring batches, see FloorWriter.cpp),
# each writing the same pages and flushing the file system once, as a run does before "DONE!".
# The ways alternate (A B C ... A B C ...), every run into an empty folder after `sync`, pinned
# with taskset to each set of processors given. Prints one line per run (TSV) and then, per size
# and set of processors, each way's median and the median of its ratio to the first way within
# each round.
#
#   bench/page-writers.sh BUILD WORK "CPUS..." ROUNDS "WAYS..." SIZES...
#
# BUILD is a release build folder (bench/run.sh makes build/bench); WORK a folder on the file
# system to measure, mounted without `discard` (or deleting the pages between runs is most of
# the wait); CPUS taskset lists such as "0-1 0-7"; SIZES files of "NAME BYTES" lines, one per
# page, as bench/run.sh writes them from a warm-up run:
#
#   find OUT -maxdepth 1 -name 'show*.html' -printf '%f %s\n' >sizes.txt
set -euo pipefail

build=$1 work=$2 cpus=$3 rounds=$4 ways=$5
shift 5
floor="$build/bench/vistrelle-bench-floor"
mkdir -p "$work"
runs="$work/page-writers.tsv"
: >"$runs"

fresh() { rm -rf "$1"; sync; }

for sizes in "$@"; do
    n=$(wc -l <"$sizes")
    for cpu in $cpus; do
        for r in $(seq 1 "$rounds"); do
            for way in $ways; do
                fresh "$work/out"
                start=$EPOCHREALTIME
                taskset -c "$cpu" "$floor" --way "$way" "$sizes" "$work/out"
                t=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
                printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$cpu" "$r" "$way" "$t" \
                    "$(cut -d' ' -f1 /proc/loadavg)" | tee -a "$runs"
            done
        done
    done
done
fresh "$work/out"

echo
echo "pages	cpus	way	median	ratio to $(echo $ways | cut -d' ' -f1) (median of rounds)	load"
awk -F'\t' -v ways="$ways" '
    function median(v, k,    i, j, x, s) {
        for (i = 1; i <= k; i++) s[i] = v[i]
        for (i = 2; i <= k; i++) { x = s[i]; for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]; s[j + 1] = x }
        return k % 2 ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
    }
    BEGIN { count = split(ways, order, " ") }
    {
        key = $1 "\t" $2
        if (!(key in seen)) { seen[key] = 1; keys[++nkeys] = key }
        t[key, $3, $4] = $5; l[key, $3] = $6
        if ($3 > most[key]) most[key] = $3
    }
    END {
        for (k = 1; k <= nkeys; k++) {
            key = keys[k]
            for (w = 1; w <= count; w++) {
                n = 0
                for (r = 1; r <= most[key]; r++) {
                    if ((key, r, order[w]) in t && (key, r, order[1]) in t) {
                        n++; T[n] = t[key, r, order[w]]; R[n] = T[n] / t[key, r, order[1]]; L[n] = l[key, r]
                    }
                }
                printf "%s\t%s\t%.2f s\t%.2fx\t%.0f\n", key, order[w], median(T, n), median(R, n), median(L, n)
            }
        }
    }' "$runs"
