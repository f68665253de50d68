#!/usr/bin/env bash
# Checks that every #include points down the floors (scripts/check_includes.sh), then builds and
# runs every test three ways: a warning-free normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the plugMain fuzzer for a bounded time; the thread tests
# also run under ThreadSanitizer; fxhost preview's page is checked in headless Chromium; the plugin
# and fxhost are cross-built for Windows and checked under wine; the release archives are made
# twice and checked. One line per step with its time; builds, test runs, the checks and the fuzzer
# write their output to build/logs/. The closing line, printed however the run ends, counts the
# test cases that ctest ran in every build, the Chromium, Windows and archive checks, and the
# fuzzer run, and names every case that was skipped or disabled and every stage left out. A
# stage's exit status decides: a stage that failed without a failed case to show for it (a test
# binary missing, no report) counts one failure.
#   VM_FUZZ_SECONDS (default 90) sets the fuzzing time; 0 skips the fuzzer.
#   VM_SKIP_WINDOWS=1 skips the Windows stage and the release archives.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=test
source "$root/scripts/steps.sh"
fuzz_seconds=${VM_FUZZ_SECONDS:-90}
test_timeout=900

source "$root/scripts/test_stages.sh"
trap end_of_run EXIT

# Before anything is built: an include that points up a floor fails the run at once.
step "includes point down the floors" includes bash "$root/scripts/check_includes.sh"
step "setup" setup bash "$root/scripts/setup.sh" demo tests

# The options are explicit: demo.sh builds into the same folder without tests and benchmarks.
step "normal build, warnings as errors" build bash "$root/scripts/build.sh" "$root/build" \
  -DVM_WERROR=ON -DVM_TESTS=ON -DVM_BENCH=ON
run_tests "tests, normal build" "$root/build"
run_check_script "fxhost preview in headless Chromium, frames equal to fxhost render" preview preview \
  "$root/scripts/test-preview.sh" "$root/build"

# -O1 with line tables only compiles a third faster than -O2 -g under the sanitizers, and the
# reports still give file and line.
sanitize_flags="-O1 -g1 -DNDEBUG"
step "AddressSanitizer + UndefinedBehaviorSanitizer build" build-asan bash "$root/scripts/build.sh" \
  "$root/build-asan" -DVM_SANITIZE=ON -DVM_TESTS=ON -DVM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitize_flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitize_flags"
run_tests "tests, sanitized build" "$root/build-asan" "$root/scripts/sanitizer_env.sh"

# Only the thread tests' targets. Clang, because GCC leaves the memset and memcpy it expands
# inline uninstrumented.
tsan_build() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -DVM_TSAN=ON -DVM_TESTS=ON -DVM_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitize_flags" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitize_flags" >/dev/null
  cmake --build "$root/build-tsan" -j"$(nproc)" --target thread_tests
}
step "ThreadSanitizer build: the plugin and the thread tests" build-tsan tsan_build
run_tests "thread tests, ThreadSanitizer build" "$root/build-tsan" "$root/scripts/sanitizer_env.sh"

if [[ ${VM_SKIP_WINDOWS:-0} == 1 ]]; then
  echo "$script: Windows stage SKIPPED (VM_SKIP_WINDOWS=1): the Windows plugin and fxhost.exe were not built or checked"
  echo "$script: release archives SKIPPED (VM_SKIP_WINDOWS=1): package.sh was not run or checked"
  skipped_stages+=("Windows (VM_SKIP_WINDOWS=1)" "release archives (VM_SKIP_WINDOWS=1)")
else
  step "Windows setup: mingw-w64, glad, wine, Xvfb" setup-windows bash "$root/scripts/setup.sh" windows
  step "Windows cross-build, warnings as errors" build-windows bash "$root/scripts/build-windows.sh" \
    "$root/build-windows" -DVM_WERROR=ON
  run_check_script "Windows plugin and fxhost.exe under wine, pictures equal to Linux" windows windows \
    "$root/scripts/test-windows.sh" "$root/build-windows" "$root/build"
  run_check_script "release archives: package.sh twice, both archives unpacked and checked" package package \
    "$root/scripts/test-package.sh" "$root/build" "$root/build-package"
fi

if ((fuzz_seconds > 0)); then
  run_fuzzer
else
  echo "$script: plugMain fuzzer SKIPPED (VM_FUZZ_SECONDS=0)"
  skipped_stages+=("plugMain fuzzer (VM_FUZZ_SECONDS=0)")
fi

# The closing line comes from end_of_run.
finished=1
((failed == 0))
