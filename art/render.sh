#!/usr/bin/env bash
# Renders the eighteen frames of the wing beat, encodes them, and replaces
# frames/image01.jpg .. image18.jpg only if frame-check passes. Also redraws
# art/contact-sheet.png.
#
# Three steps: the sky picture (sky.pov, once, ten to fifteen minutes); the part of the
# picture below the wings (once); the part with the wings (each frame). The
# still part is shared so radiosity, which samples the whole view, cannot let
# the wings change it. Same pixels on every run: no jitter anywhere, and each
# radiosity render on one thread.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh povray imagemagick

echo "Building frame-encode and frame-check"
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target frame-encode frame-check >/dev/null
encode=build/art/encoder/frame-encode
check=build/art/checker/frame-check

# Rows from here down (1-based, as POV-Ray counts) are the same in every frame.
still_from=241

# POV-Ray may only write below /tmp or the working directory.
work=$(mktemp -d /tmp/flyer-render.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/jpeg"

echo "Rendering the sky"
start=$SECONDS
(cd art && povray -D -V +Isky.pov +O"$work/sky.png" +FN +W700 +H490 +A0.1 +AM2 +R2 -J \
    2>"$work/sky.log") || { cat "$work/sky.log" >&2; exit 1; }
# The pixels' hash lets two runs be compared step by step (the file itself
# carries the render's date).
echo "Sky rendered in $((SECONDS - start)) s, pixels' sha256 $(identify -format '%#' "$work/sky.png")"

# render <output> <frame> <rows>: one part of one frame over the sky picture.
render() {
    (cd art && povray -D -V +Iflyer.pov +L"$work" +O"$1" +FP +W700 +H490 "$3" \
        +A0.2 +AM2 +R3 -J +WT1 Declare=Frame="$2" 2>"$1.log") || { cat "$1.log" >&2; return 1; }
}
export -f render
export work still_from

echo "Rendering the still part and 18 frames, $(nproc) at a time"
start=$SECONDS
# shellcheck disable=SC2016 # $1 is expanded by the inner shell, once per job
{ echo still; seq 0 17; } | xargs -P "$(nproc)" -I{} bash -c '
    if [ "$1" = still ]; then
        render "$work/still.ppm" 0 "+SR$still_from"
    else
        render "$work/top$1.ppm" "$1" "+ER$((still_from - 1))"
    fi || exit 255
    echo "  $1 rendered"' bash {}
echo "Frames rendered in $((SECONDS - start)) s"

for frame in $(seq 0 17); do
    convert "$work/top$frame.ppm[700x$((still_from - 1))+0+0]" \
        "$work/still.ppm[700x$((491 - still_from))+0+$((still_from - 1))]" -append \
        "$work/frame$frame.ppm"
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
