#!/usr/bin/env bash
# Renders the eighteen frames of the wing beat from flyer.pov, encodes them,
# and replaces frames/image01.jpg .. image18.jpg only if frame-check passes.
# Also redraws art/contact-sheet.png. Same pixels on every run: antialiasing
# without jitter, an area light without jitter, no radiosity, no random.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh povray imagemagick

echo "Building frame-encode and frame-check"
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target frame-encode frame-check >/dev/null
encode=build/art/encoder/frame-encode
check=build/art/checker/frame-check

# POV-Ray may only write below /tmp or the working directory.
work=$(mktemp -d /tmp/flyer-render.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/jpeg"

echo "Rendering 18 frames, $(nproc) at a time"
start=$SECONDS
# shellcheck disable=SC2016 # $1 is expanded by the inner shell, once per frame
seq 0 17 | (cd art && xargs -P "$(nproc)" -I{} sh -c '
    povray -D -V +Iflyer.pov +O"$2/frame$1.ppm" +FP +W700 +H490 \
        +A0.2 +AM2 +R3 -J +WT1 Declare=Frame="$1" 2>"$2/frame$1.log" ||
        { cat "$2/frame$1.log" >&2; exit 255; }
    echo "  frame $1 rendered"' sh {} "$work")
echo "Rendered in $((SECONDS - start)) s"

for frame in $(seq 0 17); do
    "$encode" "$work/frame$frame.ppm" "$work/jpeg/$(printf 'image%02d.jpg' $((frame + 1)))"
done

if ! "$check" "$work/jpeg"; then
    echo "render.sh: the new frames fail frame-check; frames/ left as it was" >&2
    exit 1
fi
cp "$work"/jpeg/image*.jpg frames/

labelled=()
for frame in $(seq 0 17); do
    labelled+=(-label "frame $frame" "frames/$(printf 'image%02d.jpg' $((frame + 1)))")
done
# Without the date chunks the sheet's bytes depend on the frames alone.
montage "${labelled[@]}" -tile 6x3 -geometry 210x147+4+4 -pointsize 14 \
    -depth 8 -define png:exclude-chunks=date,time art/contact-sheet.png
echo "Wrote frames/image01.jpg .. image18.jpg and art/contact-sheet.png"
