#!/bin/sh
# Regenerates the committed PNG icons from data/icons/vistrelle.svg.
# Run after changing the SVG; needs rsvg-convert (Debian: librsvg2-bin).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
svg="$here/data/icons/vistrelle.svg"
for size in 16 22 24 32 48 64 128 256; do
    out="$here/data/icons/hicolor/${size}x${size}"
    mkdir -p "$out"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/vistrelle.png"
done
