#!/usr/bin/env bash
# Checks that every #include "..." of the project's own code points down the floors: each room
# includes only the rooms below it (and itself). One line per include that breaks its room's rule,
# as FILE:LINE, what it includes and the rule; exit status 1 when there is any.
#   scripts/check_includes.sh [ROOT]   (default: this repository)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# room, then what it may include (a folder ends in /, anything else is one file), then why. From
# the ground up; a file belongs to the longest room its path starts with, so fxhost's own rooms
# keep their floors inside it.
rules='
gl                  gl/                                      the GL header and the loader start are the ground
color               color/                                   the colour conversions both sides of plugMain use are the ground
host                host/ gl/                                the FFGL boundary knows no framework
shaders             shaders/                                 the GLSL texts are texts only
fx                  fx/ color/ gl/ host/ shaders/framework_texts.h  the framework knows no effect and no host program
effect              effect/ fx/ color/ gl/ host/ shaders/    the plugin knows no host program, benchmark or test
fxhost              fxhost/                                  the headless host loads the plugin, it does not link it
fxhost/text         fxhost/text/                             texts of numbers, colours and names are the ground
fxhost/platform     fxhost/platform/ gl/                     the system seams stand on GL alone
fxhost/options      fxhost/options/                          each option defined once, for its table, its reader and a copied command
fxhost/pictures     fxhost/pictures/ fxhost/platform/ fxhost/text/  pictures know no clip, plugin or command
fxhost/clips        fxhost/clips/ fxhost/pictures/ fxhost/platform/ fxhost/text/  clips know no plugin or command
fxhost/ffgl         fxhost/ffgl/ fxhost/clips/ fxhost/pictures/ fxhost/platform/ fxhost/text/ color/ gl/ host/  the FFGL host side knows no preset, sheet or command
fxhost/presets      fxhost/presets/ fxhost/ffgl/ fxhost/platform/ fxhost/text/ color/  presets know no sheet or command
fxhost/check        fxhost/check/ fxhost/ffgl/ fxhost/pictures/ fxhost/platform/ fxhost/text/ gl/ host/  the check knows no preset, sheet or command
fxhost/rendering    fxhost/rendering/ fxhost/ffgl/ fxhost/clips/ fxhost/pictures/ fxhost/platform/ fxhost/text/ fxhost/options/  renders are planned and run knowing no command, only the names of the options they speak of
fxhost/gallery      fxhost/gallery/ fxhost/presets/ fxhost/ffgl/ fxhost/pictures/ fxhost/platform/ fxhost/text/  sheets know no command
fxhost/preview      fxhost/preview/ fxhost/presets/ fxhost/ffgl/ fxhost/clips/ fxhost/pictures/ fxhost/platform/ fxhost/text/ fxhost/options/  the page and its server know no command, only the options its copied command names
fxhost/command_line fxhost/                                  the commands stand on every room of the host
bench               bench/ fxhost/ gl/ host/                 the benchmarks drive the plugin through the headless host
'
# Folders whose files are the project's own: an include of one of them is checked, any other
# quoted include (a system or package header) is not.
project_rooms="gl color host shaders fx effect fxhost bench tests"

mapfile -t files < <(find gl color host shaders fx effect fxhost bench -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.mm' \) \
  2>/dev/null | LC_ALL=C sort)
if ((${#files[@]} == 0)); then
  echo "check_includes: no source files under $root" >&2
  exit 1
fi

awk -v rules="$rules" -v project_rooms="$project_rooms" '
BEGIN {
  n = split(rules, lines, "\n")
  for (i = 1; i <= n; ++i) {
    if (lines[i] !~ /[^ \t]/) continue
    count = split(lines[i], words, /[ \t]+/)
    room = words[1]
    allowed[room] = ""
    for (w = 2; w <= count && words[w] ~ /\//; ++w) allowed[room] = allowed[room] " " words[w]
    why = ""
    for (; w <= count; ++w) why = why " " words[w]
    rule[room] = room "/ includes only" allowed[room] ":" why
  }
  split(project_rooms, names, " ")
  for (k in names) project[names[k]] = 1
  broken = 0
  checked = 0
}
FNR == 1 { room = RoomOf(FILENAME) }
/^[ \t]*#[ \t]*include[ \t]*"/ {
  target = $0
  sub(/^[^"]*"/, "", target)
  sub(/".*$/, "", target)
  split(target, targetParts, "/")
  if (!(targetParts[1] in project) || index(target, "/") == 0) next
  ++checked
  if (Allowed(room, target)) next
  printf "%s:%d: includes \"%s\": %s\n", FILENAME, FNR, target, rule[room]
  ++broken
}
function RoomOf(path,    candidate, best) {
  best = ""
  for (candidate in allowed) {
    if (index(path, candidate "/") == 1 && length(candidate) > length(best)) best = candidate
  }
  return best
}
function Allowed(room, target,    list, entries, e) {
  list = allowed[room]
  split(list, entries, " ")
  for (e in entries) {
    if (entries[e] ~ /\/$/ && index(target, entries[e]) == 1) return 1
    if (entries[e] == target) return 1
  }
  return 0
}
END {
  if (broken > 0) {
    printf "check_includes: %d of %d project includes point up or sideways\n", broken, checked
    exit 1
  }
  printf "check_includes: %d project includes in %d files, all down the floors\n", checked, ARGC - 1
}
' "${files[@]}"
