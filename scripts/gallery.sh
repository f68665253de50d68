#!/usr/bin/env bash
# Remakes the sheets in docs/gallery/ from the project's test picture: every blur type, every
# shape, and two looks with one control spread across the cells. Builds what is missing first;
# pngquant keeps the sheets small enough for the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=gallery
source "$root/scripts/steps.sh"
sheets=$root/docs/gallery
picture=$root/build/gallery_picture.png

# gallery NAME --vary "Parameter" [fxhost gallery options...]: one sheet, compressed to 256 colours.
gallery() {
  local name=$1
  shift
  step "$name.png" "gallery-$name" "$fxhost" gallery "$plugin" --in "$picture" --out "$sheets/$name.png" \
    --cell 200x113 "$@"
  step "compressing $name.png" "pngquant-$name" pngquant --force --speed 1 --strip \
    --output "$sheets/$name.png" "$sheets/$name.png"
}

set_up_and_build demo gallery
step "making the test picture" testpicture "$fxhost" testpicture --out "$picture" --size 960x540
mkdir -p "$sheets"

gallery blur_types --vary "Blur Type" --set "Blur Area=Everywhere" --columns 5
crop=(--set "Top.Crop=0.1" --set "Bot.Crop=0.9" --set "Left.Crop=0.2" --set "Right.Crop=0.8")
circle=("${crop[@]}" --set "Shape=Circle" --set "Shape Fit=Keep Ratio" --set "Shape Feather=0.1")
gallery shapes --vary "Shape" "${crop[@]}" --set "Shape Fit=Keep Ratio" \
  --set "Fill Opacity=1" --set "Fill Color=#203040" --columns 7
gallery look_blur_area --vary "Blur Area" "${circle[@]}" --set "Outside=Keep" --set "Blur Type=Lens Bokeh" \
  --set "Blur Amount=0.5" --columns 4
gallery look_amount --vary "Blur Amount" "${circle[@]}" --set "Outside=Keep" --set "Blur Area=Outside Crop" \
  --set "Blur Type=Zoom" --steps 4 --columns 4

echo "gallery: wrote"
for sheet in "$sheets"/*.png; do printf '  %s (%d KB)\n' "$sheet" $(($(stat -c %s "$sheet") / 1024)); done
