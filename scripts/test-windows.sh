#!/usr/bin/env bash
# Checks the Windows build on Linux: the DLL exports exactly the two FFGL entry points and, like
# fxhost.exe, imports only DLLs that come with Windows; fxhost.exe, run by wine on a virtual X
# display with Mesa's llvmpipe, makes the demo's pictures, a labelled contact sheet and a preset
# byte for byte as the Linux build's fxhost does, answers a clip and a preview with the message
# that its build does neither, and finds that the Windows plugin keeps every row of fxhost check. One line per check with its time, then "windows: N
# passed, M failed".
#   scripts/test-windows.sh [WINDOWS_BUILD_DIR] [LINUX_BUILD_DIR]   (default build-windows/, build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/under_wine.sh"
script=test-windows
source "$root/scripts/steps.sh"
source "$root/scripts/checks.sh"
source "$root/scripts/demo_settings.sh"
windows_dir=$(cd "${1:-$root/build-windows}" && pwd)
linux_dir=$(cd "${2:-$root/build}" && pwd)
plugin_name="Olvanworks Veilmark4"

use_wine "$windows_dir/wine"

# fxhost SIDE NAME ARGUMENTS...: the Linux or the Windows fxhost, run in the Windows build
# folder, with "{plugin}" and "{out}" standing for that side's plugin and its file NAME.
fxhost() {
  local side=$1 name=$2 argument arguments=()
  local plugin=$plugin_name.dll program=("$wine_dir/wine64" fxhost.exe)
  if [[ $side == linux ]]; then
    plugin=$linux_dir/$plugin_name.so
    program=("$linux_dir/fxhost")
  fi
  shift 2
  for argument in "$@"; do
    case $argument in
      "{plugin}") arguments+=("$plugin") ;;
      "{out}") arguments+=("outputs/$side/$name") ;;
      *) arguments+=("$argument") ;;
    esac
  done
  (cd "$windows_dir" && "${program[@]}" "${arguments[@]}")
}

# make_both NAME ARGUMENTS...: the same picture made by both sides; the files must be equal.
make_both() {
  fxhost linux "$@" && fxhost windows "$@" &&
    cmp "$windows_dir/outputs/linux/$1" "$windows_dir/outputs/windows/$1"
}

# print_both NAME ARGUMENTS...: the same command's standard output on both sides, kept in the
# files NAME; equal but for Windows' line ends.
print_both() {
  fxhost linux "$@" >"$windows_dir/outputs/linux/$1" && fxhost windows "$@" >"$windows_dir/outputs/windows/$1" &&
    diff <(tr -d '\r' <"$windows_dir/outputs/windows/$1") "$windows_dir/outputs/linux/$1"
}

# A clip on Windows: fxhost.exe says that its build reads no clips, fails and writes nothing.
clip_refused() {
  local said status=0
  said=$(fxhost windows clip.mp4 render "{plugin}" --in outputs/linux/info.txt --out "{out}" 2>&1) || status=$?
  echo "$said"
  ((status == 1)) && [[ $said == *"video is not supported in this build"* ]] &&
    [[ ! -e $windows_dir/outputs/windows/clip.mp4 ]]
}

# The preview on Windows: fxhost.exe says that its build serves no page and fails.
preview_refused() {
  local said status=0
  said=$(fxhost windows preview.txt preview "{plugin}" 2>&1) || status=$?
  echo "$said"
  ((status == 1)) && [[ $said == *"not supported in the Windows build"* ]]
}

# The check on Windows: the Windows plugin keeps every row, checked inside fxhost.exe (its build
# runs no child processes), which says so.
check_in_process() {
  local said status=0
  said=$(fxhost windows check.txt check "{plugin}" 2>&1) || status=$?
  echo "$said"
  ((status == 0)) && [[ $said == *"Every row holds"* ]] && [[ $said == *"The rows ran inside fxhost itself"* ]]
}

rm -rf "$windows_dir/outputs"
mkdir -p "$windows_dir/outputs/linux" "$windows_dir/outputs/windows"

check "the DLL exports exactly plugMain and SetLogCallback, imports only system DLLs" windows-dll \
  bash "$root/scripts/check-windows-binary.sh" "$windows_dir/$plugin_name.dll" plugMain SetLogCallback
check "fxhost.exe imports only system DLLs" windows-fxhost-exe \
  bash "$root/scripts/check-windows-binary.sh" "$windows_dir/fxhost.exe"
step "starting wine" windows-wine "$wine_dir/wine64" wineboot --init
check "plugin listing: fxhost.exe info prints what Linux fxhost info prints" windows-info \
  print_both info.txt info "{plugin}"
check "test picture: fxhost.exe's file equals Linux fxhost's" windows-test-picture \
  make_both test_picture.png testpicture --out "{out}" --size "$test_picture_size"
check "circle with lens bokeh: the Windows plugin's picture equals the Linux one's" windows-circle \
  make_both circle_bokeh.png render "{plugin}" --in outputs/linux/test_picture.png --out "{out}" \
  "${circle_settings[@]}"
check "star cut out: the Windows plugin's picture equals the Linux one's" windows-star \
  make_both star_cut_out.png render "{plugin}" --in outputs/linux/test_picture.png --out "{out}" \
  "${star_settings[@]}"
check "gallery: fxhost.exe's sheet, frames and labels, equals Linux fxhost's" windows-gallery \
  make_both blur_types.png gallery "{plugin}" --in outputs/linux/test_picture.png --out "{out}" \
  --vary "Blur Type" --set "Blur Area=Everywhere" --size 480x270 --cell 240x135
check "preset: fxhost.exe writes the file Linux fxhost writes" windows-preset \
  make_both circle.json preset "{plugin}" --out "{out}" "${circle_settings[@]}"
check "clip: fxhost.exe answers that its build reads no clips" windows-clip clip_refused
check "preview: fxhost.exe answers that its build serves no page" windows-preview preview_refused
check "check: the Windows plugin keeps every row, checked inside fxhost.exe" windows-check check_in_process
"$wine_dir/wineserver" -w

report_checks windows
