#!/usr/bin/env bash
# Cross-builds the plugin ("Olvanworks Veilmark4.dll") and the headless host (fxhost.exe) for
# 64-bit Windows with Debian's mingw-w64; `bash scripts/setup.sh windows` installs what it needs.
#   scripts/build-windows.sh [BUILD_DIR] [CMAKE_OPTIONS...]     (default folder build-windows/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build-windows}
shift || true
cmake --toolchain "$root/cmake/mingw-w64-x86_64.cmake" -S "$root" -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
