#!/usr/bin/env bash
# Checks the Windows build on Linux: the DLL exports exactly the two FFGL entry points and, like
# fxhost.exe, imports only DLLs that come with Windows; fxhost.exe, run by wine on a virtual X
# display with Mesa's llvmpipe, makes the demo's pictures, a labelled contact sheet and a preset
# byte for byte as the Linux build's fxhost does; renders clips with the Windows ffmpeg.exe and
# ffprobe.exe (scripts/windows_ffmpeg.sh) whose frames equal the Linux render's, with sound and
# --start; says where to put a missing ffmpeg; ends, at Ctrl-C, a render whose ffmpeg.exe stalled,
# leaving no temporary file and no child; serves the preview on 127.0.0.1 (wine's sockets are the
# machine's own) with its token, Host and Origin checks, frames and presets as Linux fxhost makes
# them, a clip's frames, and a stop on Ctrl-C; and finds that the Windows plugin keeps every row
# of fxhost check. One line per check with its time, then "windows: N passed, M failed".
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

# The clips' inputs, made by Linux ffmpeg: pictures in PNG, which both ffmpeg versions decode to
# the same RGBA, and sound in PCM; two seconds at 30 frames per second.
make_clip_input() {
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=96x54:rate=30:duration=2 \
    -f lavfi -i sine=frequency=440:duration=2 -c:v png -pix_fmt rgba -c:a pcm_s16le \
    -y "$windows_dir/outputs/linux/input.mkv"
}

# The clip's decoded frames as raw RGBA, by Linux ffmpeg.
frames_of() {
  ffmpeg -nostdin -hide_banner -loglevel error -i "$1" -map 0:v:0 -f rawvideo -pix_fmt rgba pipe:1
}

# The length of a clip's sound in seconds, by Linux ffprobe.
sound_seconds() {
  ffprobe -v error -select_streams a:0 -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 "$1"
}

# clip_both NAME ARGUMENTS...: the same clip rendered by Linux fxhost with Linux ffmpeg and by
# fxhost.exe with ffmpeg.exe beside it; their frames must be equal. The Windows ffmpeg is 4.1 and
# Linux's newer, so the clips' bytes may differ: the frames are encoded losslessly (FFV1, chosen
# with --codec and tuned with --video-option) and compared decoded.
clip_both() {
  local name=$1 linux windows
  shift
  fxhost linux "$name" render "{plugin}" --in outputs/linux/input.mkv --out "{out}" --quiet \
    --codec ffv1 --video-option level=3 "$@" &&
    beside_fxhost render "$plugin_name.dll" --in outputs/linux/input.mkv --out "outputs/windows/$name" --quiet \
      --codec ffv1 --video-option level=3 "$@" || return 1
  linux=$(frames_of "$windows_dir/outputs/linux/$name" | sha256sum)
  windows=$(frames_of "$windows_dir/outputs/windows/$name" | sha256sum)
  echo "frames: linux $linux, windows $windows"
  [[ $linux == "$windows" && $(frames_of "$windows_dir/outputs/windows/$name" | wc -c) -gt 0 ]]
}

# fxhost.exe with ffmpeg.exe and ffprobe.exe beside it, as a user puts them: a copy in a folder
# of its own, the programs linked in, run in the Windows build folder.
beside_fxhost() {
  (cd "$windows_dir" && "$wine_dir/wine64" outputs/beside/fxhost.exe "$@")
}

# A clip with sound from a second on: the frames equal Linux's, the sound copied, as long.
clip_with_sound_from_start() {
  clip_both part.mkv --start 1 --duration 0.5 || return 1
  local linux windows
  linux=$(sound_seconds "$windows_dir/outputs/linux/part.mkv")
  windows=$(sound_seconds "$windows_dir/outputs/windows/part.mkv")
  echo "sound: linux $linux s, windows $windows s"
  [[ -n $windows ]] && awk -v a="$linux" -v b="$windows" 'BEGIN { d = a - b; exit !(b > 0.4 && d < 0.05 && d > -0.05) }'
}

# Without ffmpeg beside it, on PATH or named, fxhost.exe says where to put it; a variable that
# names a program that is not there is said so, and no other is run.
missing_ffmpeg() {
  local said status=0
  said=$(fxhost windows missing.mkv render "{plugin}" --in outputs/linux/input.mkv --out "{out}" 2>&1) || status=$?
  echo "$said"
  ((status == 1)) && [[ $said == *"cannot run 'ffprobe': it is neither beside fxhost.exe"*"put ffprobe.exe beside fxhost.exe, or name the program with the environment variable FXHOST_FFPROBE"* ]] || return 1
  status=0
  said=$(FXHOST_FFPROBE='C:\nowhere\ffprobe.exe' beside_fxhost render "$plugin_name.dll" --in outputs/linux/input.mkv \
    --out outputs/windows/missing.mkv 2>&1) || status=$?
  echo "$said"
  ((status == 1)) && [[ $said == *"FXHOST_FFPROBE names 'C:\\nowhere\\ffprobe.exe', which is not a program"* ]] &&
    [[ ! -e $windows_dir/outputs/windows/missing.mkv ]]
}

# The programs that FXHOST_FFMPEG and FXHOST_FFPROBE name are run, wherever they are.
named_ffmpeg() {
  local folder
  folder="Z:$(tr / '\\' <<<"$ffmpeg_dir")"
  FXHOST_FFMPEG="$folder\\ffmpeg.exe" FXHOST_FFPROBE="$folder\\ffprobe.exe" \
    fxhost windows named.mkv render "{plugin}" --in outputs/linux/input.mkv --out "{out}" --quiet --codec ffv1 \
    --duration 0.2 &&
    [[ $(frames_of "$windows_dir/outputs/windows/named.mkv" | wc -c) -eq $((96 * 54 * 4 * 6)) ]]
}

# The Linux process of the wine process whose command line holds TEXT; empty when none.
wine_process() {
  local pid
  for pid in $(pgrep -f -- "$1" || true); do
    [[ $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) == *"$1"* ]] && echo "$pid" && return
  done
}

# A render whose encoder stalls (ffmpeg.exe stopped, so fxhost.exe waits on a full pipe) ends at
# Ctrl-C (wine delivers SIGINT to fxhost.exe as the console's Ctrl-C) within the second fxhost
# promises, as interrupted, with no temporary file and no ffmpeg.exe left: by the command's own
# clean-up, or, when that takes longer than the second (wine ends processes slowly on a busy
# machine), by the end that fxhost's watchdog makes with the same clean-up. The clock here bounds
# the whole, wine's start and end of processes included. Wine ends a process by
# a signal that its own threads handle, so a stopped one cannot end before it runs again: the
# encoder is let go on a fifth of a second after the Ctrl-C, which fxhost ends at once.
stalled_encoder_interrupted() {
  local fxhost_pid encoder status=0 start
  (cd "$windows_dir" && exec "$wine_dir/wine64" outputs/beside/fxhost.exe render "$plugin_name.dll" \
    --in outputs/linux/test_picture.png --out outputs/windows/stalled.mkv --frames 100000 --quiet \
    2>outputs/windows/stalled.txt) &
  fxhost_pid=$!
  for _ in $(seq 400); do
    encoder=$(wine_process "stalled.partial-")
    [[ -n $encoder ]] && break
    sleep 0.05
  done
  [[ -n $encoder ]] || { echo "no encoder seen"; kill -KILL "$fxhost_pid"; return 1; }
  kill -STOP "$encoder"
  sleep 1
  start=$(date +%s%N)
  kill -INT "$fxhost_pid"
  sleep 0.1
  kill -CONT "$encoder"
  wait "$fxhost_pid" || status=$?
  local took=$((($(date +%s%N) - start) / 1000000))
  for _ in $(seq 100); do
    [[ -z $(wine_process "stalled.partial-") ]] && break
    sleep 0.01
  done
  cat "$windows_dir/outputs/windows/stalled.txt"
  echo "status $status after $took ms; left: $(ls "$windows_dir/outputs/windows" | tr '\n' ' ')"
  # Wine at times ends with SIGKILL (137) a process that exits from the handler's thread while its
  # main thread is busy: the status Windows gives is 255.
  ((status == 255 || status == 137)) && ((took < 3000)) &&
    grep -q "^fxhost render: interrupted.*; nothing was written" "$windows_dir/outputs/windows/stalled.txt" &&
    ! ls "$windows_dir/outputs/windows" | grep -q "stalled.partial-" && [[ -z $(wine_process "stalled.partial-") ]]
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

# The preview of a clip on Windows: ffmpeg.exe beside fxhost.exe decodes it into the preview's
# scratch file, the frames' description counts all of them, and Ctrl-C stops it cleanly.
preview_of_a_clip() {
  local outputs=$windows_dir/outputs address pid status=0
  (cd "$windows_dir" && exec "$wine_dir/wine64" outputs/beside/fxhost.exe preview "$plugin_name.dll" \
    --in outputs/linux/input.mkv) >"$outputs/windows/clip_preview.out" 2>"$outputs/windows/clip_preview.err" &
  pid=$!
  for _ in $(seq 600); do [[ -s $outputs/windows/clip_preview.out ]] && break; sleep 0.1; done
  address=$(head -n 1 "$outputs/windows/clip_preview.out" | tr -d '\r')
  echo "serving at $address"
  preview_frame "$address" 0 "$outputs/windows/clip_preview.png" &&
    grep -q '"frames":60' "$outputs/windows/clip_preview.png.served" || status=1
  kill -INT "$pid" 2>/dev/null || true
  wait "$pid" || status=1
  tr -d '\r' <"$outputs/windows/clip_preview.err"
  return "$status"
}

# The check on Windows: the Windows plugin keeps every row, each row run in a worker fxhost.exe
# as on Linux.
check_every_row() {
  local said status=0
  said=$(fxhost windows check.txt check "{plugin}" 2>&1) || status=$?
  echo "$said"
  ((status == 0)) && [[ $said == *"Every row holds"* ]]
}

ffmpeg_dir=$(bash "$root/scripts/windows_ffmpeg.sh" folder)
rm -rf "$windows_dir/outputs"
mkdir -p "$windows_dir/outputs/linux" "$windows_dir/outputs/windows" "$windows_dir/outputs/beside"
cp "$windows_dir/fxhost.exe" "$windows_dir/outputs/beside/"
ln -s "$ffmpeg_dir/ffmpeg.exe" "$ffmpeg_dir/ffprobe.exe" "$windows_dir/outputs/beside/"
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
step "clip input, made by Linux ffmpeg" windows-clip-input make_clip_input
check "clip: fxhost.exe with ffmpeg.exe renders the frames Linux fxhost renders" windows-clip \
  clip_both clip.mkv --set "Blur Area=Everywhere"
check "clip with sound from --start: frames equal Linux's, sound as long" windows-clip-sound \
  clip_with_sound_from_start
check "ffmpeg.exe missing: fxhost.exe says where to put it" windows-clip-missing missing_ffmpeg
check "ffmpeg.exe named by FXHOST_FFMPEG and FXHOST_FFPROBE is run" windows-clip-named named_ffmpeg
check "Ctrl-C with ffmpeg.exe stalled: ends within a second, no temporary file, no child" \
  windows-clip-interrupted stalled_encoder_interrupted
check "preview: fxhost.exe serves the page with its checks, frames and presets as Linux fxhost makes them" \
  windows-preview preview_served
check "preview of a clip: fxhost.exe decodes it with ffmpeg.exe and serves its frames" windows-preview-clip \
  preview_of_a_clip
check "check: the Windows plugin keeps every row, each in a worker fxhost.exe" windows-check check_every_row
"$wine_dir/wineserver" -w

report_checks windows
