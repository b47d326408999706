#!/usr/bin/env bash
# The page-writing path, measured: a pages-only run (vistrelle-cli --subdirs --quiet) with the
# unnamed files made ahead and without them (a build with -DVISTRELLE_UNNAMED_AHEAD=OFF),
# against the durable floor (vistrelle-bench-floor: create, write, close per page, one
# syncfs), on a few cores given with taskset. The three sides alternate (floor, ahead, not ahead, floor, ...), every
# run from an empty output folder after `sync`. Prints one line per run (TSV) and then the
# medians and the median ratio of each triplet.
#
#   bench/writing-path.sh BUILD WITHOUT WORK "CPUS..." "SIZES..." TRIPLETS
#
# BUILD is a release build folder with vistrelle-cli and the benchmark's programs, WITHOUT one
# configured with -DVISTRELLE_UNNAMED_AHEAD=OFF (only its vistrelle-cli is used); WORK is a
# folder for the trees and outputs (on a file system without `discard`, or deleting the pages
# between runs is most of the wait); CPUS are taskset lists such as "0-1 0-7".
set -euo pipefail

build=$1 without=$2 work=$3 cpus=$4 sizes=$5 triplets=$6
cli="$build/src/cli/vistrelle-cli"
cli_without="$without/src/cli/vistrelle-cli"
tree="$build/bench/vistrelle-bench-tree"
floor="$build/bench/vistrelle-bench-floor"
mkdir -p "$work"
runs="$work/writing-path.tsv"
: >"$runs"

fresh() { rm -rf "$1"; sync; }
seconds() { # command... ; prints the wall time
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}

for n in $sizes; do
    src="$work/tree-$n"
    if [ ! -f "$src.done" ]; then
        rm -rf "$src"
        "$tree" "$src" "$n" $((n / 100)) --videos 8 >/dev/null
        touch "$src.done"
    fi
    fresh "$work/out"
    "$cli" --source "$src" --output "$work/out" --subdirs --quiet
    find "$work/out" -maxdepth 1 -name 'show*.html' -printf '%f %s\n' >"$work/sizes.txt"
    for cpu in $cpus; do
        for t in $(seq 1 "$triplets"); do
            fresh "$work/out"
            f=$(seconds taskset -c "$cpu" "$floor" "$work/sizes.txt" "$work/out")
            fresh "$work/out"
            a=$(seconds taskset -c "$cpu" "$cli" --source "$src" --output "$work/out" --subdirs --quiet)
            fresh "$work/out"
            b=$(seconds taskset -c "$cpu" "$cli_without" --source "$src" --output "$work/out" \
                --subdirs --quiet)
            load=$(cut -d' ' -f1 /proc/loadavg)
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$cpu" "$t" "$f" "$a" "$b" "$load" |
                tee -a "$runs"
        done
    done
    fresh "$work/out"
done

echo
echo "N	cpus	floor	ahead	not ahead	ahead/floor	not ahead/floor	ahead/not ahead	load"
awk -F'\t' '
    function median(list, count,    sorted, i, j, tmp) {
        for (i = 1; i <= count; i++) sorted[i] = list[i]
        for (i = 1; i <= count; i++)
            for (j = i + 1; j <= count; j++)
                if (sorted[j] < sorted[i]) { tmp = sorted[i]; sorted[i] = sorted[j]; sorted[j] = tmp }
        return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    {
        key = $1 "\t" $2
        if (!(key in count)) order[++keys] = key
        c = ++count[key]
        f[key, c] = $4; a[key, c] = $5; b[key, c] = $6
        af[key, c] = $5 / $4; bf[key, c] = $6 / $4; ab[key, c] = $5 / $6
        l[key, c] = $7
    }
    END {
        for (k = 1; k <= keys; k++) {
            key = order[k]; c = count[key]
            for (i = 1; i <= c; i++) {
                F[i] = f[key, i]; A[i] = a[key, i]; B[i] = b[key, i]
                AF[i] = af[key, i]; BF[i] = bf[key, i]; AB[i] = ab[key, i]; L[i] = l[key, i]
            }
            printf "%s\t%.2f s\t%.2f s\t%.2f s\t%.2fx\t%.2fx\t%.2f\t%.1f\n", key, median(F, c),
                median(A, c), median(B, c), median(AF, c), median(BF, c), median(AB, c), median(L, c)
        }
    }' "$runs"
