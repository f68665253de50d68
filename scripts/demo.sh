#!/usr/bin/env bash
# The main job: set up, build, show the plugin to the headless host, and render the test
# picture through it into out/. One line per step; each step's own output is in build/logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=demo
source "$root/scripts/steps.sh"
source "$root/scripts/demo_settings.sh"
out=$root/out

set_up_and_build demo
mkdir -p "$out"
step "describing the plugin" info "$fxhost" info "$plugin"
cp "$log_dir/info.log" "$out/plugin_info.txt"
printf 'demo: %s, %s\n' "$(sed -n 's/^  Name *//p' "$out/plugin_info.txt")" \
  "$(sed -n 's/^Parameters (\(.*\))$/\1 parameters/p' "$out/plugin_info.txt")"

step "making the test picture" testpicture "$fxhost" testpicture --out "$out/test_picture.png" \
  --size "$test_picture_size"
step "rendering a circle with lens bokeh outside" circle "$fxhost" render "$plugin" \
  --in "$out/test_picture.png" --out "$out/circle_bokeh.png" "${circle_settings[@]}"
step "rendering a star cut out to a fill colour" star "$fxhost" render "$plugin" \
  --in "$out/test_picture.png" --out "$out/star_cut_out.png" "${star_settings[@]}"

echo "demo: wrote"
for file in plugin_info.txt test_picture.png circle_bokeh.png star_cut_out.png; do echo "  $out/$file"; done
