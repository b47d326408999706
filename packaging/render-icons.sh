#!/bin/sh
# Regenerates the committed PNG icons and the Windows icon from data/icons/vistrelle.svg.
# Run after changing the SVG; needs rsvg-convert (Debian: librsvg2-bin).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
svg="$here/data/icons/vistrelle.svg"
for size in 16 22 24 32 48 64 128 256; do
    out="$here/data/icons/hicolor/${size}x${size}"
    mkdir -p "$out"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/vistrelle.png"
done
# The Windows icon holds the same pictures, as PNGs (Windows Vista and later read them so);
# needs icotool (Debian: icoutils).
set --
for size in 16 24 32 48 64 128 256; do
    set -- "$@" "--raw=$here/data/icons/hicolor/${size}x${size}/vistrelle.png"
done
icotool -c -o "$here/data/icons/vistrelle.ico" "$@"
