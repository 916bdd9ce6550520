#!/usr/bin/env bash
# Makes the program's icon in the hicolor theme's sizes from frame 8, where the raised wings
# frame the machine in a square. Run after the frames change; the icons are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh imagemagick

source=frames/image09.jpg
for size in 16 22 24 32 48 64 128 256; do
    dir=desktop/icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    convert "$source" -crop 470x470+115+10 +repage -resize "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time "$dir/quorvanel-flyer.png"
done
echo "Wrote desktop/icons/hicolor/*/apps/quorvanel-flyer.png"
