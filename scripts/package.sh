#!/usr/bin/env bash
# Release archives for VJs, made from the commit at HEAD:
#   scripts/package.sh [DIST_DIR]     (default dist/)
# writes into DIST_DIR Veilmark4-VERSION-linux-x86_64.tar.gz, Veilmark4-VERSION-windows-x64.zip,
# SHA256SUMS for both, and debug/ with the binaries' debug information, a folder per archive.
# VERSION is the project version in CMakeLists.txt. Each archive holds one folder of its name
# with the stripped plugin and fxhost of its platform, the example presets, INSTALL.md and the
# platform's NOTICES (both from packaging/). The import library of the DLL stays out.
#
# What is packaged is what is committed: HEAD is exported with git archive into a temporary
# folder and built there from nothing (Release, the plugin and fxhost only). An edit that is not
# committed cannot slip into a release that way, and a work tree with edits can still make one;
# the run names the commit and says when it leaves edits out.
#
# Two runs from one commit give the same bytes. The compilers write the temporary folder as
# /veilmark4 (a debugger finds the sources with `set substitute-path /veilmark4/source CHECKOUT`);
# the Windows linker writes no time stamp, and objcopy keeps the linker's; the archives hold the
# commit's time, names in sorted order, owner 0 and no gzip name or time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=package
source "$root/scripts/steps.sh"
umask 022
dist=${1:-$root/dist}
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)

commit=$(git -C "$root" rev-parse --short HEAD)
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/veilmark4-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
source_dir=$work/source
stage_dir=$work/stage
release_flags="-g -ffile-prefix-map=$work=/veilmark4"
plugin_name="Olvanworks Veilmark4"
windows_link_flags=-Wl,--no-insert-timestamp

export_head() {
  mkdir -p "$source_dir"
  git -C "$root" archive --format=tar HEAD | tar -x -C "$source_dir"
}

# release_build BUILD_DIR [CMAKE_OPTIONS...]: the plugin and fxhost, Release, with debug information.
release_build() {
  local build_dir=$1
  shift
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVM_TESTS=OFF -DVM_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$release_flags" "-DCMAKE_CXX_FLAGS=$release_flags" "$@"
  cmake --build "$build_dir" -j"$(nproc)" --target veilmark4_plugin fxhost
}

# stage PLATFORM BUILD_DIR OBJCOPY BINARY...: the archive's folder, with each binary stripped and
# linked to its debug file in debug/; every entry dated at the commit, for the tar and the zip.
stage() {
  local platform=$1 build_dir=$2 objcopy=$3 binary
  shift 3
  local name=Veilmark4-$version-$platform
  local folder=$stage_dir/$name debug=$dist/debug/$name
  rm -rf "$debug"
  mkdir -p "$folder/examples" "$debug"
  for binary in "$@"; do
    "$objcopy" -p --only-keep-debug "$build_dir/$binary" "$debug/$binary.debug"
    chmod 644 "$debug/$binary.debug"
    "$objcopy" -p --strip-all --add-gnu-debuglink="$debug/$binary.debug" "$build_dir/$binary" "$folder/$binary"
  done
  cp "$source_dir"/examples/*.json "$folder/examples/"
  cp "$source_dir/packaging/INSTALL.md" "$source_dir/packaging/$platform/NOTICES" "$folder/"
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

pack_tar_gz() {
  tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner -C "$stage_dir" "$1" |
    gzip -9 -n >"$dist/$1.tar.gz"
}

# zip keeps the order it is given; without extra fields (-X) an entry holds no owner, and its
# time is the DOS time of the zone in force.
pack_zip() {
  rm -f "$dist/$1.zip"
  (cd "$stage_dir" && find "$1" | LC_ALL=C sort | TZ=UTC zip -X -9 -q "$dist/$1.zip" -@)
}

stage_both() {
  stage linux-x86_64 "$work/linux" objcopy "$plugin_name.so" fxhost
  stage windows-x64 "$work/windows" x86_64-w64-mingw32-objcopy "$plugin_name.dll" fxhost.exe
}

# A path of the temporary folder in a binary would tie it to this run.
check_no_work_paths() {
  local found
  found=$(grep -rlF "$work" "$stage_dir" "$dist/debug" || true)
  [[ -z $found ]] || { echo "these files hold the build folder's path $work:"; echo "$found"; return 1; }
}

step "installing what is missing" package-setup bash "$root/scripts/setup.sh" windows package
if [[ -n $(git -C "$root" status --porcelain) ]]; then
  echo "package: the work tree has changes that are not committed; they stay out of the archives"
fi
step "exporting commit $commit" package-export export_head
step "Linux release build: the plugin and fxhost" package-linux release_build "$work/linux"
step "Windows release build: the plugin and fxhost.exe" package-windows release_build "$work/windows" \
  --toolchain "$source_dir/cmake/mingw-w64-x86_64.cmake" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$windows_link_flags" "-DCMAKE_EXE_LINKER_FLAGS=$windows_link_flags"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/linux/CMakeCache.txt")
[[ -n $version ]] || { echo "package: the CMake cache holds no project version" >&2; exit 1; }
linux_name=Veilmark4-$version-linux-x86_64
windows_name=Veilmark4-$version-windows-x64

step "stripping, debug information into debug/" package-stage stage_both
step "checking that no file names the build folders" package-paths check_no_work_paths
step "packing $linux_name.tar.gz" package-tar pack_tar_gz "$linux_name"
step "packing $windows_name.zip" package-zip pack_zip "$windows_name"
(cd "$dist" && sha256sum "$linux_name.tar.gz" "$windows_name.zip" >SHA256SUMS)

echo "package: wrote, from commit $commit"
for file in "$linux_name.tar.gz" "$windows_name.zip" SHA256SUMS; do
  printf '  %s (%d KB)\n' "$dist/$file" $(($(stat -c %s "$dist/$file") / 1024))
done
echo "  $dist/debug/ (debug information)"
