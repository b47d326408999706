#!/usr/bin/env bash
# What the flushes for plugged-in disks cost, in alternating pairs (A B A B ...) of
# vistrelle-cli as it is (A) against the same program with the flush switched off (B):
#
# - exFAT through FUSE, a copying run: every page and copy flushed one by one before "DONE!"
#   (syncfs reaches no FUSE driver) against one syncfs (VISTRELLE_FLUSH_EACH=0);
# - XFS, a re-run over an earlier show: every page that replaces a page flushed before its
#   rename against none (VISTRELLE_FLUSH_REPLACED=0).
#
#   bench/flush.sh [--sizes "1000 5000"] [--pairs 3]
#
# The images are files under the work folder on loop devices, so a flush goes through to the
# machine's own disk. Needs root, exfat-fuse, exfatprogs, xfsprogs, cmake and ninja.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes="1000 5000"
pairs=3
while [ $# -gt 0 ]; do
    case "$1" in
        --sizes) sizes=$2; shift 2 ;;
        --pairs) pairs=$2; shift 2 ;;
        *) echo "usage: bench/flush.sh [--sizes LIST] [--pairs N]" >&2; exit 2 ;;
    esac
done
if [ "$(id -u)" -ne 0 ]; then
    echo "bench/flush.sh: mounting the disk images needs root" >&2
    exit 1
fi

build="$root/build/bench"
work="${VISTRELLE_BENCH_WORK:-$root/bench/work}"
mkdir -p "$work"
echo "=== building (release preset) in $build"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "${VISTRELLE_BENCH_JOBS:-4}" --target vistrelle-cli vistrelle-bench-tree >/dev/null
cli="$build/src/cli/vistrelle-cli"
tree="$build/bench/vistrelle-bench-tree"

mounts=()
loops=()
cleanup() {
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null || true; done
}
trap cleanup EXIT

# mount_image KIND FOLDER: a fresh 2 GB image of KIND (exfat or xfs) mounted on FOLDER.
mount_image() {
    local kind=$1 folder=$2 image="$work/$1.img" loop
    rm -f "$image"
    truncate -s 2G "$image"
    case "$kind" in
        exfat) mkfs.exfat "$image" >/dev/null ;;
        xfs) mkfs.xfs -q "$image" ;;
    esac
    loop=$(losetup -f --show "$image")
    loops+=("$loop")
    mkdir -p "$folder"
    case "$kind" in
        exfat) mount.exfat-fuse "$loop" "$folder" >/dev/null ;;
        xfs) mount -t xfs "$loop" "$folder" ;;
    esac
    mounts+=("$folder")
}

seconds() { # COMMAND...: runs it, prints its wall time
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
}

results="$work/flush-runs.tsv"
: >"$results"
mount_image exfat "$work/exfat"
mount_image xfs "$work/xfs"

for n in $sizes; do
    src="$work/tree-$n"
    if [ ! -f "$src.done" ]; then
        echo "=== making $n pictures"
        rm -rf "$src"
        "$tree" "$src" "$n" $((n / 100 > 0 ? n / 100 : 1)) --videos 8
        touch "$src.done"
    fi
    echo "=== N = $n: exFAT, copying run"
    for p in $(seq 1 "$pairs"); do
        for side in A B; do
            rm -rf "$work/exfat/out"
            sync
            switch=()
            [ "$side" = B ] && switch=(env VISTRELLE_FLUSH_EACH=0)
            t=$(seconds "${switch[@]}" "$cli" --source "$src" --output "$work/exfat/out" \
                --subdirs --copy --quiet)
            printf 'exfat\t%s\t%s\t%s\t%s\n' "$n" "$side" "$p" "$t" >>"$results"
        done
    done
    echo "=== N = $n: XFS, a re-run over the earlier show"
    rm -rf "$work/xfs/out"
    "$cli" --source "$src" --output "$work/xfs/out" --subdirs --quiet
    for p in $(seq 1 "$pairs"); do
        for side in A B; do
            sync
            switch=()
            [ "$side" = B ] && switch=(env VISTRELLE_FLUSH_REPLACED=0)
            t=$(seconds "${switch[@]}" "$cli" --source "$src" --output "$work/xfs/out" \
                --subdirs --quiet)
            printf 'xfs\t%s\t%s\t%s\t%s\n' "$n" "$side" "$p" "$t" >>"$results"
        done
    done
done

echo
echo "| disk and run | N | median A (as shipped) | median B (flush off) | A/B, median of pairs (min to max) |"
echo "|---|---|---|---|---|"
awk -F'\t' '
    { t[$1 FS $2 FS $3 FS $4] = $5; key[$1 FS $2] = 1; if ($4 > most) most = $4 }
    function median(v, k,    i, j, x) {
        for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
        return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
    }
    END {
        for (k in key) {
            split(k, part, FS)
            n = 0
            for (p = 1; p <= most; p++) {
                a = t[k FS "A" FS p]; b = t[k FS "B" FS p]
                if (a == "" || b == "") continue
                n++; A[n] = a; B[n] = b; R[n] = a / b
            }
            lo = R[1]; hi = R[1]
            for (i = 1; i <= n; i++) { if (R[i] < lo) lo = R[i]; if (R[i] > hi) hi = R[i] }
            name = part[1] == "exfat" ? "exFAT (FUSE), copying run" : "XFS, re-run over the earlier show"
            printf "| %s | %s | %.2f s | %.2f s | %.2f (%.2f to %.2f) |\n", name, part[2], median(A, n), median(B, n), median(R, n), lo, hi
        }
    }' "$results" | sort
