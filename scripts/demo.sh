#!/usr/bin/env bash
# The main job: set up, build, show the plugin to the headless host, and render the test
# picture through it into out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build
plugin="$build_dir/Olvanworks Veilmark4.so"
out=$root/out

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build_dir" -DVM_TESTS=OFF -DVM_BENCH=OFF
"$build_dir/fxhost" info "$plugin"

mkdir -p "$out"
"$build_dir/fxhost" testpicture --out "$out/test_picture.png" --size 960x540
"$build_dir/fxhost" render "$plugin" --in "$out/test_picture.png" --out "$out/circle_bokeh.png" \
  --set "Top.Crop=0.1" --set "Bot.Crop=0.9" --set "Left.Crop=0.2" --set "Right.Crop=0.8" \
  --set "Shape=Circle" --set "Shape Fit=Keep Ratio" --set "Shape Feather=0.1" --set "Outside=Keep" \
  --set "Blur Area=Outside Crop" --set "Blur Type=Lens Bokeh" --set "Blur Amount=0.5"
"$build_dir/fxhost" render "$plugin" --in "$out/test_picture.png" --out "$out/star_cut_out.png" \
  --set "Shape=Star 5" --set "Rotation=15" --set "Fill Opacity=1" --set "Fill Color=#203040"
echo "demo: wrote $out/test_picture.png, $out/circle_bokeh.png and $out/star_cut_out.png"
