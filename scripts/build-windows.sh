#!/usr/bin/env bash
# Cross-builds the plugin ("Olvanworks Veilmark4.dll") for 64-bit Windows with Debian's
# mingw-w64 (packages g++-mingw-w64-x86-64-posix and python3-glad).
#   scripts/build-windows.sh [BUILD_DIR] [CMAKE_OPTIONS...]     (default folder build-windows/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build-windows}
shift || true
cmake --toolchain "$root/cmake/mingw-w64-x86_64.cmake" -S "$root" -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
