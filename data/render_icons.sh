#!/usr/bin/env bash
# Renders the application icon (tarsimo.svg) into the PNG sizes that the program and
# the desktop use. The PNGs are kept in the repository, so building needs no
# renderer; run this after changing the SVG (needs rsvg-convert, Debian librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 32 48 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$here/icons/tarsimo-$size.png" "$here/tarsimo.svg"
done
