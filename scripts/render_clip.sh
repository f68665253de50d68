#!/usr/bin/env bash
# A clip through the plugin: makes a four-second test clip with sound from ffmpeg's test
# sources, renders it with the preset examples/circle_opening.json (a circle crop that opens
# over two seconds, lens bokeh outside it) and says where the result is. fxhost's progress line
# shows while it renders; the other steps' output is in build/logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=render_clip
source "$root/scripts/steps.sh"
out=$root/out

set_up_and_build demo video
mkdir -p "$out"
step "making a 4-second test clip with a tone (out/test_clip.mp4)" testclip \
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=960x540:rate=30:duration=4 \
  -f lavfi -i sine=frequency=440:duration=4 -c:v libx264 -pix_fmt yuv420p -c:a aac -y "$out/test_clip.mp4"
echo "render_clip: fxhost render ... --in out/test_clip.mp4 --preset examples/circle_opening.json"
"$fxhost" render "$plugin" --in "$out/test_clip.mp4" --out "$out/circle_opening.mp4" \
  --preset "$root/examples/circle_opening.json"
echo "render_clip: wrote $out/circle_opening.mp4"
