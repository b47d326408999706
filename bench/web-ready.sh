#!/usr/bin/env bash
# The web-ready benchmark: a generated folder of phone-size photos (JPEG, some HEIC) and one of
# 1080p clips (MPEG-4 Part 2 AVI, HEVC MOV), each measured against the tool it is built on, in
# alternating pairs (A B A B ...):
#   p. vistrelle-cli --web-ready over the photos  vs  libvips' own `vips thumbnail` at the same
#      size and quality, as many processes at once as there are cores
#   v. vistrelle-cli --web-ready over the clips    vs  `ffmpeg` alone with the same arguments and
#      the same parallelism
#   r. a second run into the same output folder    vs  a pages-only run over the same photos
# plus the peak memory of the web-ready runs, and thumbsup (npm) beside them when it is
# installed (t. over the photos, u. over the clips). The table goes into bench/RESULTS.md
# between its own markers, below the notes that bench/run.sh keeps, so neither script
# overwrites the other's figures.
#
#   bench/web-ready.sh [--photos N] [--heic-every K] [--clips N] [--pairs N] [--small]
#                      [--figures "p v r t u"] [--results FILE]
#
# --small makes small pictures and short clips (bench/smoke.sh). Needs vips (libvips-tools),
# ffmpeg, GNU time, cmake and ninja.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
photos=1000
heic_every=10
clips=20
pairs=3
small=0
results="$root/bench/RESULTS.md"
figures="p v r t u"
while [ $# -gt 0 ]; do
    case "$1" in
        --photos) photos=$2; shift 2 ;;
        --heic-every) heic_every=$2; shift 2 ;;
        --clips) clips=$2; shift 2 ;;
        --pairs) pairs=$2; shift 2 ;;
        --small) small=1; shift ;;
        --results) results=$2; shift 2 ;;
        --figures) figures=$2; shift 2 ;;
        *) echo "usage: bench/web-ready.sh [--photos N] [--heic-every K] [--clips N]" \
                "[--pairs N] [--small] [--figures \"p v r t u\"] [--results FILE]" >&2
           exit 2 ;;
    esac
done

for tool in vips ffmpeg /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "web-ready.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

cores=$(nproc)
work="${VISTRELLE_BENCH_WORK:-$root/bench/work}/web-ready"
if [ "$small" = 1 ]; then
    work="$work-small"
fi
mkdir -p "$work"
build="$root/build/bench"
runs="$work/runs.tsv"
: >"$runs"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)

echo "=== building vistrelle-cli (release preset) in $build"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$cores" --target vistrelle-cli >/dev/null
cli="$build/src/cli/vistrelle-cli"

if [ "$small" = 1 ]; then
    width=1024 height=768 size=512 clip_size=320x240 clip_seconds=2
else
    width=4032 height=3024 size=2560 clip_size=1920x1080 clip_seconds=10
fi

# ---- the folders: one master of each kind, copied (every copy its own file)
photo_dir="$work/photos-$photos-$width"
clip_dir="$work/clips-$clips-$clip_size"
if [ ! -f "$photo_dir.done" ]; then
    echo "=== making $photos photos of ${width}x$height (every ${heic_every}th HEIC)"
    rm -rf "$photo_dir" && mkdir -p "$photo_dir"
    master="$work/master-$width"
    # Noise softened as a lens does, so that it compresses and decodes like a photo.
    for band in r g b; do
        vips gaussnoise "$master-$band.v" "$width" "$height" --sigma 60 --mean 128
    done
    vips bandjoin "$master-r.v $master-g.v $master-b.v" "$master-rgb.v"
    vips gaussblur "$master-rgb.v" "$master-blur.v" 1.2
    vips cast "$master-blur.v" "$master.jpg[Q=92]" uchar
    vips copy "$master.jpg" "$master.heic[Q=60]"
    rm -f "$master"-*.v
    for k in $(seq 1 "$photos"); do
        name=$(printf 'IMG_%04d' "$k")
        if [ $((k % heic_every)) -eq 0 ]; then
            cp "$master.heic" "$photo_dir/$name.HEIC"
        else
            cp "$master.jpg" "$photo_dir/$name.JPG"
        fi
    done
    touch "$photo_dir.done"
fi
if [ ! -f "$clip_dir.done" ]; then
    echo "=== making $clips clips of $clip_size, $clip_seconds seconds (half AVI, half HEVC MOV)"
    rm -rf "$clip_dir" && mkdir -p "$clip_dir"
    input=(-f lavfi -i "testsrc2=size=$clip_size:rate=30:duration=$clip_seconds"
           -f lavfi -i "sine=frequency=440:duration=$clip_seconds")
    ffmpeg -v error -y "${input[@]}" -c:v mpeg4 -q:v 4 -c:a pcm_s16le "$work/master.avi"
    ffmpeg -v error -y "${input[@]}" -c:v libx265 -preset ultrafast -x265-params log-level=error \
        -tag:v hvc1 -c:a aac "$work/master.mov"
    for k in $(seq 1 "$clips"); do
        name=$(printf 'CLIP_%04d' "$k")
        if [ $((k % 2)) -eq 0 ]; then
            cp "$work/master.mov" "$clip_dir/$name.MOV"
        else
            cp "$work/master.avi" "$clip_dir/$name.AVI"
        fi
    done
    touch "$clip_dir.done"
fi

# ---- one timed run: wall time by the shell's clock, peak memory by GNU time
last_seconds=0
last_kb=0
timed() {
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >/dev/null
    local end=$EPOCHREALTIME
    last_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    last_kb=$(tail -n 1 "$work/time.txt")
}
fresh() {
    rm -rf "$1"
    sync
}
record() { # figure side pair seconds kb
    printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$runs"
}

# One file's conversion by the tool alone, as a script that xargs runs once per file. The
# clip's arguments are those src/convert/ClipConverter.cpp gives ffmpeg; keep the two in step.
cat >"$work/one-photo.sh" <<EOF
#!/bin/sh
exec vips thumbnail "\$1" "\$2/\$(basename "\$1").jpg[Q=85,strip]" $size --size down --export-profile srgb
EOF
cat >"$work/one-clip.sh" <<EOF
#!/bin/sh
scale="scale=w='if(gte(iw,ih),trunc(min($size,iw)/2)*2,-2)':h='if(gte(iw,ih),-2,trunc(min($size,ih)/2)*2)'"
out="\$2/\$(basename "\$1")"
exec ffmpeg -nostdin -hide_banner -nostats -loglevel error -y -progress pipe:1 \\
    -i "file:\$1" -map 0:v:0 -map '0:a:0?' -map_metadata -1 -map_chapters -1 \\
    -vf "\$scale" -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -c:a aac -b:a 160k \\
    -movflags +faststart -f mp4 "file:\$out.mp4" \\
    -map 0:v:0 -map_metadata -1 -frames:v 1 -vf "\$scale" -c:v mjpeg -q:v 3 -f image2 \\
    -update 1 "file:\$out.poster.jpg" >/dev/null
EOF
chmod +x "$work/one-photo.sh" "$work/one-clip.sh"

side_photos_vistrelle() {
    fresh "$work/out-photos"
    timed "$cli" --quiet --source "$photo_dir" --output "$work/out-photos" --web-ready \
        --max-size "$size"
}
side_photos_vips() {
    fresh "$work/out-vips"
    mkdir -p "$work/out-vips"
    timed sh -c 'find "$1" -type f -print0 | xargs -0 -P "$2" -I{} "$3" {} "$4"' _ \
        "$photo_dir" "$cores" "$work/one-photo.sh" "$work/out-vips"
}
side_clips_vistrelle() {
    fresh "$work/out-clips"
    timed "$cli" --quiet --source "$clip_dir" --output "$work/out-clips" --web-ready \
        --max-size "$size"
}
side_clips_ffmpeg() {
    fresh "$work/out-ffmpeg"
    mkdir -p "$work/out-ffmpeg"
    timed sh -c 'find "$1" -type f -print0 | xargs -0 -P "$2" -I{} "$3" {} "$4"' _ \
        "$clip_dir" "$cores" "$work/one-clip.sh" "$work/out-ffmpeg"
}
side_rerun() {
    # The web-ready folder of the first run stays; only the pages are written again.
    timed "$cli" --quiet --source "$photo_dir" --output "$work/out-rerun" --web-ready \
        --max-size "$size"
}
side_pages_only() {
    # Into the folder of its own first run too: replacing pages costs more than writing new ones.
    timed "$cli" --quiet --source "$photo_dir" --output "$work/out-pages"
}

pair_up() { # figure sideA sideB
    local figure=$1 a=$2 b=$3 p
    for p in $(seq 1 "$pairs"); do
        "$a"; record "$figure" A "$p" "$last_seconds" "$last_kb"
        "$b"; record "$figure" B "$p" "$last_seconds" "$last_kb"
    done
    echo "    $figure done"
}

wanted() { case " $figures " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
if wanted p; then
    echo "=== photos"
    pair_up p side_photos_vistrelle side_photos_vips
fi
if wanted v; then
    echo "=== clips"
    pair_up v side_clips_vistrelle side_clips_ffmpeg
fi
if wanted r; then
    echo "=== re-run"
    fresh "$work/out-rerun"
    fresh "$work/out-pages"
    side_rerun # the first runs, which convert and write the pages the pairs replace
    side_pages_only
    pair_up r side_rerun side_pages_only
fi

thumbsup_note="thumbsup was not measured: it is not installed (npm install thumbsup, with exiftool and GraphicsMagick)."
if command -v thumbsup >/dev/null && { wanted t || wanted u; }; then
    # Its settings nearest to one web-size copy of each photo and each clip converted: the
    # lightbox picture resized to the same size (its --large-size is the height: the photos
    # here are 4:3 landscapes) and quality, downloads linked to the originals rather than
    # copied, clips resized, as many at once as there are cores. It still makes a 120-pixel
    # square thumbnail and a small picture of each photo (and stills of each clip), which
    # cannot be turned off; vistrelle-cli makes its overview's thumbnail of each.
    side_thumbsup() { # folder
        fresh "$work/out-thumbsup"
        timed thumbsup --input "$1" --output "$work/out-thumbsup" --log default \
            --photo-preview resize --large-size $((size * 3 / 4)) --photo-quality 85 \
            --photo-download link --video-preview resize --video-download link \
            --concurrency "$cores"
    }
    side_thumbsup_photos() { side_thumbsup "$photo_dir"; }
    side_thumbsup_clips() { side_thumbsup "$clip_dir"; }
    if wanted t; then
        echo "=== thumbsup, photos"
        pair_up t side_photos_vistrelle side_thumbsup_photos
    fi
    if wanted u; then
        echo "=== thumbsup, clips"
        pair_up u side_clips_vistrelle side_thumbsup_clips
    fi
    thumbsup_note=""
fi

machine="$cores cores ($(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)), \
$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), \
$(findmnt -no FSTYPE -T "$work") under the work folder; load average $load_start at the start \
and $(cut -d' ' -f1-3 /proc/loadavg) at the end (the machine is shared with other work); \
$(vips --version | head -n 1), $(ffmpeg -version | head -n 1 | cut -d' ' -f1-3)"
table=$(awk -F'\t' -v machine="$machine" -v pairs="$pairs" -v cores="$cores" \
    -v photos="$photos" -v clips="$clips" -v width="$width" -v height="$height" \
    -v clip_size="$clip_size" -v seconds="$clip_seconds" -v size="$size" '
function median(list, n,    i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function shown(s) { return s >= 10 ? sprintf("%.1f s", s) : sprintf("%.2f s", s) }
{
    key = $1 SUBSEP $2
    times[key] = times[key] " " $4; count[key]++
    if ($2 == "A") { a[$1, $3] = $4 } else { b[$1, $3] = $4 }
    if ($5 > peak[key]) peak[key] = $5
}
END {
    names["p", "A"] = "vistrelle-cli --web-ready, " photos " photos"
    names["p", "B"] = "vips thumbnail, " cores " processes at once"
    names["v", "A"] = "vistrelle-cli --web-ready, " clips " clips"
    names["v", "B"] = "ffmpeg alone, same arguments, " cores " at once"
    names["r", "A"] = "second --web-ready run into the same folder"
    names["r", "B"] = "pages-only run over the same photos"
    names["t", "A"] = "vistrelle-cli --web-ready, " photos " photos"
    names["t", "B"] = "thumbsup, same photos"
    names["u", "A"] = "vistrelle-cli --web-ready, " clips " clips"
    names["u", "B"] = "thumbsup, same clips"
    target["p"] = 1.15; target["v"] = 1.10; target["r"] = 1.30
    print "Machine: " machine ". Photos " width "x" height " JPEG (every tenth HEIC), clips " clip_size " of " seconds " s (half MPEG-4 Part 2 AVI, half HEVC MOV), size " size "; " pairs " alternating pairs per figure, every run from an empty output folder after `sync` (the re-run: from the folder its first run made); the ratio is the median of the pairs'\'' ratios."
    print ""
    print "| figure | median | ratio | target | peak memory |"
    print "|---|---|---|---|---|"
    split("p v r t u", order, " ")
    for (f = 1; f <= 5; f++) {
        k = order[f]
        if (!((k, "A") in count)) continue
        n = 0; list = ""
        for (p = 1; p <= pairs; p++) if ((k, p) in a && (k, p) in b && b[k, p] > 0) { list = list " " a[k, p] / b[k, p]; n++ }
        r = median(list, n)
        peer = k == "t" || k == "u"
        t = peer ? "at most 0.50x" : "at most " sprintf("%.2f", target[k]) "x"
        met = peer ? (r <= 0.5) : (r <= target[k])
        printf "| %s. %s | %s | %.2fx | %s: %s | %.1f MB |\n", k, names[k, "A"], shown(median(times[k, "A"], count[k, "A"])), r, t, met ? "met" : "**missed**", peak[k, "A"] / 1024
        printf "| %s. %s | %s | 1.00x | | %.1f MB |\n", k, names[k, "B"], shown(median(times[k, "B"], count[k, "B"])), peak[k, "B"] / 1024
    }
    limit = 64 + 64 * cores
    print ""
    print "Peak memory target: 64 MB + 64 MB per worker = " limit " MB with " cores " workers (GNU time'\''s largest resident size of one process of the run)."
}' "$runs")
if [ -n "$thumbsup_note" ]; then
    table="$table

$thumbsup_note"
fi
echo
echo "$table"

begin='<!-- web-ready: written by bench/web-ready.sh -->'
end='<!-- web-ready: end -->'
section="$begin
## Web-ready copies

Written by \`bench/web-ready.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC').

$table
$end"
if [ -f "$results" ] && grep -qF "$begin" "$results"; then
    awk -v b="$begin" -v e="$end" -v s="$section" '
        index($0, b) == 1 { print s; skip = 1; next }
        index($0, e) == 1 { skip = 0; next }
        !skip' "$results" >"$results.new"
    mv "$results.new" "$results"
else
    printf '\n%s\n' "$section" >>"$results"
fi
echo
echo "written: $results"
