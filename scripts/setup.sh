#!/usr/bin/env bash
# Installs the Debian packages a job needs, only those that are missing:
#   scripts/setup.sh [demo] [tests] [gallery] [windows] [video] [package]     (no word: demo)
# demo: build the plugin and the headless host and run them (Boost.Beast and Boost.Asio, header-only,
# serve fxhost preview's page); tests: the test tools besides (GoogleTest, Google Benchmark, clang
# with libFuzzer, libpng for test files), ffmpeg for the clip tests and headless Chromium driven by
# Selenium for the preview page's tests; gallery: pngquant, which compresses the sheets in
# docs/gallery/; windows: cross-build for Windows (mingw-w64, glad) and run the Windows host on
# Linux (wine on a virtual X display; curl speaks to its preview); video: ffmpeg, which fxhost runs
# to read and write clips; package: zip for the Windows release archive and unzip, with which its
# checks open it.
set -euo pipefail

demo_packages=(
  cmake make g++ pkg-config
  libglew-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev fonts-dejavu-core nlohmann-json3-dev libboost-dev
)
video_packages=(ffmpeg)
tests_packages=(binutils libgtest-dev libbenchmark-dev clang libclang-rt-dev llvm libpng-dev "${video_packages[@]}"
  chromium chromium-driver python3-selenium)
gallery_packages=(pngquant)
windows_packages=(g++-mingw-w64-x86-64-posix python3-glad wine64 xvfb xauth curl)
package_packages=(zip unzip)

jobs=("$@")
((${#jobs[@]})) || jobs=(demo)
wanted=("${demo_packages[@]}")
for job in "${jobs[@]}"; do
  case $job in
    demo) ;;
    tests) wanted+=("${tests_packages[@]}") ;;
    gallery) wanted+=("${gallery_packages[@]}") ;;
    windows) wanted+=("${windows_packages[@]}") ;;
    video) wanted+=("${video_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    *) echo "setup: unknown job '$job' (demo, tests, gallery, windows, video or package)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
