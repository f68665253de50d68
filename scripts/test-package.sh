#!/usr/bin/env bash
# Checks the release archives as a VJ gets them. scripts/package.sh runs twice, the second time
# with another umask, time zone and locale; the first run's archives are unpacked into empty
# folders. Each must hold exactly its plugin, fxhost, the example presets, INSTALL.md and NOTICES
# in one folder of its name; SHA256SUMS must verify; the binaries must be stripped and linked to
# their debug files; the DLL must export exactly the two entry points and, like fxhost.exe, import
# only system DLLs; every library that the Linux binaries link, and every one that fxhost loads
# while it renders, must come from the packages that INSTALL.md names (or what they depend on),
# none of them -dev; the archives' plugins, driven by their own fxhost (fxhost.exe under wine on a
# virtual X display), must render the demo's circle picture byte for byte as the Linux build
# does; and the second run must give the same files byte for byte. One line per check with its
# time, then "package: N passed, M failed".
#   scripts/test-package.sh [LINUX_BUILD_DIR] [WORK_DIR]     (default build/, build-package/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/under_wine.sh"
script=test-package
source "$root/scripts/steps.sh"
source "$root/scripts/checks.sh"
source "$root/scripts/demo_settings.sh"
linux_build=$(cd "${1:-$root/build}" && pwd)
work=${2:-$root/build-package}
mkdir -p "$work"
work=$(cd "$work" && pwd)
plugin_name="Olvanworks Veilmark4"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")
linux_name=Veilmark4-$version-linux-x86_64
windows_name=Veilmark4-$version-windows-x64
linux_folder=$work/unpacked/linux/$linux_name
windows_folder=$work/unpacked/windows/$windows_name
outputs=$work/outputs

use_wine "$work/wine"

# The second run differs from the first in everything that must not reach the archives.
second_run() {
  (umask 077 && TZ=NPT-5:45 LC_ALL=C.UTF-8 bash "$root/scripts/package.sh" "$work/second")
}

unpack() {
  mkdir -p "$work/unpacked/linux" "$work/unpacked/windows"
  tar -xzf "$work/first/$linux_name.tar.gz" -C "$work/unpacked/linux"
  unzip -q "$work/first/$windows_name.zip" -d "$work/unpacked/windows"
}

# holds_exactly UNPACKED_DIR NAME BINARY...: the archive's one folder holds the binaries, the
# committed example presets, INSTALL.md and NOTICES, and nothing else.
holds_exactly() {
  local unpacked=$1 name=$2
  shift 2
  {
    printf '%s\n' "$name" "$name/INSTALL.md" "$name/NOTICES" "$name/examples" "${@/#/$name/}"
    git -C "$root" ls-tree --name-only HEAD examples/ | grep '\.json$' | sed "s|^|$name/|"
  } | LC_ALL=C sort >"$outputs/expected-$name.txt"
  (cd "$unpacked" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort) >"$outputs/unpacked-$name.txt"
  diff "$outputs/expected-$name.txt" "$outputs/unpacked-$name.txt"
}

# The tar entries are root's, whoever packed them; folders and binaries executable, the rest not.
tar_owners_and_modes() {
  tar --numeric-owner -tvzf "$work/first/$linux_name.tar.gz" | awk '{
    name = substr($0, index($0, $6))
    wanted = "-rw-r--r--"
    if ($1 ~ /^d/) wanted = "drwxr-xr-x"
    else if (name ~ /\/(fxhost|Olvanworks Veilmark4\.so)$/) wanted = "-rwxr-xr-x"
    if ($2 != "0/0" || $1 != wanted) { print $1, $2, name, "instead of", wanted, "0/0"; bad = 1 }
  } END { exit bad }'
}

linux_archive() {
  holds_exactly "$work/unpacked/linux" "$linux_name" "$plugin_name.so" fxhost && tar_owners_and_modes
}

windows_archive() { holds_exactly "$work/unpacked/windows" "$windows_name" "$plugin_name.dll" fxhost.exe; }

checksums() {
  (cd "$work/first" && sha256sum -c SHA256SUMS) &&
    diff <(printf '%s\n' "$linux_name.tar.gz" "$windows_name.zip") <(awk '{print $2}' "$work/first/SHA256SUMS")
}

# linked_to_debug_file TOOL_PREFIX BINARY DEBUG_FILE: the binary holds no debug information; its
# debug link names the debug file and ends with its CRC-32, which gzip's trailer holds too.
linked_to_debug_file() {
  local tools=$1 binary=$2 debug=$3 link=$outputs/debuglink linked
  # grep reads to the end: with -q it could stop objdump early, and pipefail would count that.
  if "${tools}objdump" -h "$binary" | grep ' \.debug_'; then echo "$binary holds debug information"; return 1; fi
  "${tools}objdump" -h "$debug" | grep ' \.debug_info' >/dev/null || { echo "$debug holds no debug information"; return 1; }
  "${tools}objcopy" --dump-section .gnu_debuglink="$link" "$binary" "$outputs/debuglink-scratch"
  linked=$(head -c -4 "$link" | tr -d '\0')
  [[ $linked == "$(basename "$debug")" ]] || { echo "$binary links '$linked', not $debug"; return 1; }
  cmp <(tail -c 4 "$link") <(gzip -c "$debug" | tail -c 8 | head -c 4) ||
    { echo "the CRC in $binary's debug link is not that of $debug"; return 1; }
  echo "$(basename "$binary"): stripped, linked to $debug"
}

stripped_and_linked() {
  local debug=$work/first/debug binary status=0
  for binary in "$plugin_name.so" fxhost; do
    linked_to_debug_file "" "$linux_folder/$binary" "$debug/$linux_name/$binary.debug" || status=1
  done
  for binary in "$plugin_name.dll" fxhost.exe; do
    linked_to_debug_file x86_64-w64-mingw32- "$windows_folder/$binary" "$debug/$windows_name/$binary.debug" ||
      status=1
  done
  return "$status"
}

# The packages that INSTALL.md's apt-get lines name.
named_packages() {
  sed -n 's/.*apt-get install //p' "$linux_folder/INSTALL.md" | tr ' ' '\n' | grep -v -e '^-' -e '^$' | sort -u
}

# package_of FILE: the package that installed the file; dpkg knows it by the path its package
# gave, with /usr or without, whichever path the loader used.
package_of() {
  local owner
  owner=$({ dpkg-query -S "/usr${1#/usr}" || dpkg-query -S "${1#/usr}"; } 2>/dev/null | head -n 1 || true)
  owner=${owner%%: *}
  echo "${owner%%:*}"
}

# allowed_libraries PACKAGES_FILE: the libraries read from standard input, "NAME PATH" a line,
# must each come from a package in the file, and none from a -dev package.
allowed_libraries() {
  local allowed=$1 name path package status=0
  while read -r name path; do
    package=$(package_of "$path")
    if [[ $package == *-dev ]] || ! grep -qxF "$package" "$allowed"; then
      echo "$name ($path) comes from '${package:-no package}', which INSTALL.md does not name"
      status=1
    else
      echo "$name: $package"
    fi
  done
  return "$status"
}

# Every library that the plugin and fxhost name as needed, found as the dynamic loader finds it.
needed_libraries() {
  local binary resolved soname
  for binary in "$linux_folder/$plugin_name.so" "$linux_folder/fxhost"; do
    resolved=$(ldd "$binary")
    for soname in $(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}'); do
      echo "$soname $(awk -v soname="$soname" '$1 == soname && $2 == "=>" {print $3} $1 ~ "/" soname {print $1}' \
        <<<"$resolved" | head -n 1)"
    done
  done
}

linked_packages_named() {
  named_packages >"$outputs/named-packages.txt"
  if grep -- '-dev$' "$outputs/named-packages.txt"; then echo "INSTALL.md names -dev packages"; return 1; fi
  needed_libraries | sort -u | allowed_libraries "$outputs/named-packages.txt"
}

# fxhost renders once with the dynamic loader's report on; every library it starts (the Mesa
# driver that EGL opens among them) must come from a named package or one they depend on.
loaded_packages_named() {
  named_packages >"$outputs/named-packages.txt"
  xargs apt-cache depends --installed --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances <"$outputs/named-packages.txt" | grep -v '^[ <]' | sort -u \
    >"$outputs/runtime-packages.txt"
  rm -f "$outputs"/loader.*
  "$linux_folder/fxhost" testpicture --out "$outputs/small.png" --size 64x36
  LD_DEBUG=files LD_DEBUG_OUTPUT=$outputs/loader "$linux_folder/fxhost" render "$linux_folder/$plugin_name.so" \
    --in "$outputs/small.png" --out "$outputs/small_blurred.png" --set "Blur Area=Everywhere"
  sed -n 's/.*calling init: //p' "$outputs"/loader.* | grep -vF "$linux_folder/" | sort -u |
    sed 's|.*/\(.*\)|\1 &|' | allowed_libraries "$outputs/runtime-packages.txt"
}

reports_version() {
  "$linux_folder/fxhost" info "$linux_folder/$plugin_name.so" >"$outputs/info.txt" &&
    [[ $(awk '$1 == "Version" {print $2}' "$outputs/info.txt") == "$version" ]]
}

# The demo's test picture, and its circle with lens bokeh, from the build's fxhost and plugin.
build_pictures() {
  "$linux_build/fxhost" testpicture --out "$outputs/build/test_picture.png" --size "$test_picture_size" &&
    "$linux_build/fxhost" render "$linux_build/$plugin_name.so" --in "$outputs/build/test_picture.png" \
      --out "$outputs/build/circle_bokeh.png" "${circle_settings[@]}"
}

linux_renders_as_build() {
  "$linux_folder/fxhost" render "$linux_folder/$plugin_name.so" --in "$outputs/build/test_picture.png" \
    --out "$outputs/linux/circle_bokeh.png" "${circle_settings[@]}" &&
    cmp "$outputs/build/circle_bokeh.png" "$outputs/linux/circle_bokeh.png"
}

# wine reads the relative paths from the work folder.
windows_renders_as_build() {
  (cd "$work" && "$wine_dir/wine64" "unpacked/windows/$windows_name/fxhost.exe" render \
    "unpacked/windows/$windows_name/$plugin_name.dll" --in outputs/build/test_picture.png \
    --out outputs/windows/circle_bokeh.png "${circle_settings[@]}") &&
    cmp "$outputs/build/circle_bokeh.png" "$outputs/windows/circle_bokeh.png"
}

reproducible() { diff -r "$work/first" "$work/second" && echo "the second run's files equal the first's"; }

rm -rf "$work/first" "$work/second" "$work/unpacked" "$outputs"
mkdir -p "$outputs/build" "$outputs/linux" "$outputs/windows"

step "package.sh, first run" package-first bash "$root/scripts/package.sh" "$work/first"
step "package.sh, second run (umask 077, another time zone and locale)" package-second second_run
step "unpacking both archives into empty folders" package-unpack unpack
step "the build's pictures" package-build-pictures build_pictures
step "starting wine" package-wine "$wine_dir/wine64" wineboot --init

check "$linux_name.tar.gz holds exactly the plugin, fxhost, presets, INSTALL.md, NOTICES; owner 0" \
  package-linux-files linux_archive
check "$windows_name.zip holds exactly the plugin, fxhost.exe, presets, INSTALL.md, NOTICES" \
  package-windows-files windows_archive
check "SHA256SUMS verifies both archives" package-checksums checksums
check "the binaries are stripped, each linked to its debug file in debug/" package-debug stripped_and_linked
check "the DLL exports exactly plugMain and SetLogCallback, imports only system DLLs" package-dll \
  bash "$root/scripts/check-windows-binary.sh" "$windows_folder/$plugin_name.dll" plugMain SetLogCallback
check "fxhost.exe imports only system DLLs" package-fxhost-exe \
  bash "$root/scripts/check-windows-binary.sh" "$windows_folder/fxhost.exe"
check "the Linux binaries link only libraries of packages INSTALL.md names, no -dev" package-linked \
  linked_packages_named
check "fxhost, rendering, loads only libraries of those packages and their dependencies" package-loaded \
  loaded_packages_named
check "the plugin reports version $version" package-version reports_version
check "the Linux plugin and fxhost render the demo's circle as the build does" package-linux-render \
  linux_renders_as_build
check "fxhost.exe and the DLL under wine render the demo's circle as the build does" package-windows-render \
  windows_renders_as_build
check "a second package.sh run gives the same archives, SHA256SUMS and debug files" package-reproducible \
  reproducible
"$wine_dir/wineserver" -w

report_checks package
