#!/usr/bin/env bash
# Builds and runs every test three ways: a warning-free normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the plugMain fuzzer for a bounded time; the thread tests
# also run under ThreadSanitizer.
#   VM_FUZZ_SECONDS (default 90) sets the fuzzing time; 0 skips the fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${VM_FUZZ_SECONDS:-90}
test_timeout=900

stage() { printf '\n=== %s (%ds so far)\n' "$1" "$SECONDS"; }

# ctest's "out of N" line tells how many test binaries ran; the summary adds them up.
ran=0
run_ctest() {
  local log count
  log=$(mktemp)
  ctest --test-dir "$1" --output-on-failure --timeout "$test_timeout" -j2 --no-tests=error | tee "$log"
  count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log")
  ran=$((ran + ${count:-0}))
  rm -f "$log"
}

stage "setup"
bash "$root/scripts/setup.sh"

stage "normal build, warnings as errors"
# The options are explicit: demo.sh builds into the same folder without tests and benchmarks.
bash "$root/scripts/build.sh" "$root/build" -DVM_WERROR=ON -DVM_TESTS=ON -DVM_BENCH=ON
run_ctest "$root/build"

stage "AddressSanitizer + UndefinedBehaviorSanitizer build"
# -O1 with line tables only compiles a third faster than -O2 -g under the sanitizers, and the
# reports still give file and line.
sanitize_flags="-O1 -g1 -DNDEBUG"
bash "$root/scripts/build.sh" "$root/build-asan" -DVM_SANITIZE=ON -DVM_TESTS=ON -DVM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitize_flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitize_flags"
source "$root/scripts/sanitizer_env.sh"
run_ctest "$root/build-asan"

stage "ThreadSanitizer build: the plugin and the thread tests"
# Only the thread tests' targets. Clang, because GCC leaves the memset and memcpy it expands
# inline uninstrumented. The sanitizer settings are those sourced above.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -DVM_TSAN=ON -DVM_TESTS=ON -DVM_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitize_flags" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitize_flags" >/dev/null
cmake --build "$root/build-tsan" -j"$(nproc)" --target thread_tests
run_ctest "$root/build-tsan"

if ((fuzz_seconds > 0)); then
  stage "plugMain fuzzer, ${fuzz_seconds}s"
  bash "$root/scripts/fuzz.sh" "$fuzz_seconds"
  ran=$((ran + 1))
fi

stage "done"
echo "ci: ${ran} passed, 0 failed"
