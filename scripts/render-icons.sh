#!/bin/bash
# Renders the program's icon from its SVG sources into the PNG sizes kept in dist/icons/ (the
# windows embed them and the installation puts them into the hicolor theme). Run it after
# changing an SVG and commit the PNGs; it needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../dist/icons"
command -v rsvg-convert >/dev/null || {
    echo "render-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
    exit 1
}
name=org.wendlow.Wendlow
# 16 px has a drawing of its own on a 16 pixel grid; the larger sizes scale the main one.
rsvg-convert -w 16 -h 16 "$name-16.svg" -o "$name-16.png"
for size in 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
done
pngs=("$name"-*.png)
echo "render-icons: wrote ${#pngs[@]} PNG files in dist/icons"
