#!/usr/bin/env bash
# fxhost preview's page in real headless Chromium (Debian's chromium and chromium-driver, driven by
# python3-selenium; `bash scripts/setup.sh tests` installs them): the controls against fxhost info,
# changes through the controls against fxhost render byte for byte, the copied command, presets
# saved and loaded, the input, a clip's timeline and the refusals of foreign requests; then a
# screenshot of the page. One line per check, then "preview: N passed, M failed".
#   scripts/test-preview.sh [BUILD_DIR] [SCREENSHOT]   (default build/, BUILD_DIR/logs/preview.png;
#   docs/preview.png is the one the README shows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
screenshot=${2:-$build_dir/logs/preview.png}
# Debian's Selenium imports only under Debian's own Python.
exec /usr/bin/python3 "$root/tests/browser/preview_test.py" "$build_dir" "$screenshot"
