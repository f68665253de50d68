#!/usr/bin/env bash
# Checks the Windows build on Linux: the DLL exports exactly the two FFGL entry points and, like
# fxhost.exe, imports only DLLs that come with Windows; fxhost.exe, run by wine on a virtual X
# display with Mesa's llvmpipe, makes the demo's pictures, a labelled contact sheet and a preset
# byte for byte as the Linux build's fxhost does, answers a clip with the message that its build
# reads none, and serves the preview on 127.0.0.1 (wine's sockets are the machine's own) with its
# token, Host and Origin checks, frames and presets as Linux fxhost makes them, and a stop on
# Ctrl-C, and finds that the Windows plugin keeps every row of fxhost check. One line per check
# with its time, then "windows: N passed, M failed".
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

# preview_frame ADDRESS VERSION FILE: the first frame that fxhost preview draws for settings
# VERSION or later (its description's length, 4 bytes most significant first, the description,
# the PNG), the PNG alone into FILE.
preview_frame() {
  local address=$1 version=$2 file=$3 serial=0 length description attempt
  for attempt in $(seq 30); do
    curl -sf -o "$file.served" "${address}frame?after=$serial" || continue
    length=$(head -c 4 "$file.served" | od -An -tu4 --endian=big | tr -d ' ')
    description=$(head -c $((4 + length)) "$file.served" | tail -c "$length")
    serial=$(grep -o '"serial":[0-9]*' <<<"$description" | cut -d: -f2)
    if (($(grep -o '"version":[0-9]*' <<<"$description" | cut -d: -f2) >= version)); then
      tail -c +$((5 + length)) "$file.served" >"$file"
      return 0
    fi
  done
  echo "no frame of settings version $version"
  return 1
}

# status_is CODE CURL_ARGUMENTS...: the answer's HTTP status.
status_is() {
  local expected=$1 got
  shift
  got=$(curl -s -o /dev/null -w '%{http_code}' "$@")
  [[ $got == "$expected" ]] || { echo "curl $*: $got, not $expected"; return 1; }
}

# The preview on Windows, against the Linux build: fxhost.exe serves on 127.0.0.1 under wine;
# requests without the token, with a foreign Host or from a foreign Origin are refused; a change's
# frame is Linux fxhost render's picture and its saved preset Linux fxhost preset's file; Ctrl-C
# stops it cleanly.
preview_served() {
  local outputs=$windows_dir/outputs address origin pid status=0 size=320x180
  local settings=("Shape=Circle" "Blur Area=Outside Crop" "Blur Type=Lens Bokeh") setting set_options=()
  for setting in "${settings[@]}"; do set_options+=(--set "$setting"); done
  (cd "$windows_dir" && exec "$wine_dir/wine64" fxhost.exe preview "$plugin_name.dll" --size "$size") \
    >"$outputs/windows/preview.out" 2>"$outputs/windows/preview.err" &
  pid=$!
  for _ in $(seq 600); do [[ -s $outputs/windows/preview.out ]] && break; sleep 0.1; done
  address=$(head -n 1 "$outputs/windows/preview.out" | tr -d '\r')
  origin=${address%/*/}
  echo "serving at $address"
  [[ $address == http://127.0.0.1:*/ ]] &&
    status_is 200 "$address" &&
    status_is 403 "$origin/" &&
    status_is 403 -H "Host: attacker.example" "$address" &&
    status_is 403 -H "Origin: http://attacker.example" --data '{"set": []}' "${address}set" &&
    curl -sf -H "Origin: $origin" --data "$(printf '{"set": ["%s", "%s", "%s"]}' "${settings[@]}")" \
      "${address}set" &&
    preview_frame "$address" 1 "$outputs/windows/preview.png" &&
    curl -sf -o "$outputs/windows/preview.json" "${address}preset" &&
    fxhost linux preview_input.png testpicture --out "{out}" --size "$size" &&
    fxhost linux preview.png render "{plugin}" --in outputs/linux/preview_input.png --out "{out}" \
      "${set_options[@]}" &&
    fxhost linux preview.json preset "{plugin}" --out "{out}" "${set_options[@]}" &&
    cmp "$outputs/linux/preview.png" "$outputs/windows/preview.png" &&
    cmp "$outputs/linux/preview.json" "$outputs/windows/preview.json" || status=1
  kill -INT "$pid" 2>/dev/null || true
  wait "$pid" || status=1
  tr -d '\r' <"$outputs/windows/preview.err"
  [[ $(tr -d '\r' <"$outputs/windows/preview.err" | tail -n 1) == "fxhost preview: stopped" ]] || status=1
  return "$status"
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
check "preview: fxhost.exe serves the page with its checks, frames and presets as Linux fxhost makes them" \
  windows-preview preview_served
check "check: the Windows plugin keeps every row, checked inside fxhost.exe" windows-check check_in_process
"$wine_dir/wineserver" -w

report_checks windows
