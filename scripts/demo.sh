#!/usr/bin/env bash
# The main job: set up, build, and show the plugin through the headless host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DVM_TESTS=OFF -DVM_BENCH=OFF
"$root/build/fxhost" info "$root/build/Olvanworks Veilmark4.so"
