#!/usr/bin/env bash
# Checks that every #include points down the floors (scripts/check_includes.sh), then builds and
# runs every test three ways: a warning-free normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the plugMain fuzzer for a bounded time; the thread tests
# also run under ThreadSanitizer; the plugin and fxhost are cross-built for Windows and checked
# under wine; the release archives are made twice and checked. One line per step with its time;
# builds, test runs and the fuzzer write their output to build/logs/. The closing line counts the
# test cases that ctest ran in every build, the Windows and the archive checks, and the fuzzer run.
#   VM_FUZZ_SECONDS (default 90) sets the fuzzing time; 0 skips the fuzzer.
#   VM_SKIP_WINDOWS=1 skips the Windows stage and the release archives, and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=test
source "$root/scripts/steps.sh"
fuzz_seconds=${VM_FUZZ_SECONDS:-90}
test_timeout=900

passed=0
failed=0

# A count of ctest's JUnit report: an attribute (tests, failures, skipped) of its <testsuite>
# element, which ctest spreads over several lines before the first <testcase>.
junit_count() {
  sed -n '1,/<testcase/p' "$2" | tr '\n\t' '  ' | sed -n "s/.*<testsuite[^>]* $1=\"\([0-9]*\)\".*/\1/p"
}

# The output of every failed case from ctest's log, then ctest's list of them.
show_failures() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 ~ /\*\*\*|Not Run/) } show' "$1" | head -n 400
  sed -n '/The following tests FAILED:/,$p' "$1"
  printf -- '--- the whole output is in %s\n' "$1"
}

# run_tests LABEL BUILD_DIR [ENVIRONMENT_SCRIPT]: every case of the build's ctest, two at a time,
# with the script's variables set for ctest alone; the counts are added up.
run_tests() {
  local label=$1 build_dir=$2 environment=${3:-} log=$log_dir/ctest-$(basename "$2").log
  local junit=$2/ctest-junit.xml start=$SECONDS status=0
  printf '%s: %s ... ' "$script" "$label"
  rm -f "$junit"
  (
    if [[ -n $environment ]]; then source "$environment"; fi
    ctest --test-dir "$build_dir" --timeout "$test_timeout" -j2 --no-tests=error --output-on-failure \
      --output-junit "$junit"
  ) >"$log" 2>&1 || status=$?
  local total=0 failures=0 skipped=0
  if [[ -f $junit ]]; then
    total=$(junit_count tests "$junit")
    failures=$(junit_count failures "$junit")
    skipped=$(junit_count skipped "$junit")
  fi
  ((total > 0)) || failures=1  # ctest ran nothing, or broke before it could report
  local ok=$((total - failures - skipped)) skipped_text=""
  ((skipped == 0)) || skipped_text=", $skipped skipped"
  passed=$((passed + ok))
  failed=$((failed + failures))
  printf '%d passed, %d failed%s (%s)\n' "$ok" "$failures" "$skipped_text" "$(duration $((SECONDS - start)))"
  if ((status != 0 || failures != 0)); then show_failures "$log"; fi
}

# The fuzzer's own progress stays in its log; its verdict and run count make one line.
run_fuzzer() {
  local log=$log_dir/fuzz.log start=$SECONDS status=0
  printf '%s: plugMain fuzzer, %ss ... ' "$script" "$fuzz_seconds"
  bash "$root/scripts/fuzz.sh" "$fuzz_seconds" >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    passed=$((passed + 1))
    printf 'no crash in %s runs (%s)\n' "$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)" \
      "$(duration $((SECONDS - start)))"
  else
    failed=$((failed + 1))
    printf 'FAILED (%s)\n' "$(duration $((SECONDS - start)))"
    show_log_tail "$log"
  fi
}

# Before anything is built: an include that points up a floor fails the run at once.
step "includes point down the floors" includes bash "$root/scripts/check_includes.sh"
step "setup" setup bash "$root/scripts/setup.sh" demo tests

# The options are explicit: demo.sh builds into the same folder without tests and benchmarks.
step "normal build, warnings as errors" build bash "$root/scripts/build.sh" "$root/build" \
  -DVM_WERROR=ON -DVM_TESTS=ON -DVM_BENCH=ON
run_tests "tests, normal build" "$root/build"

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

# run_check_script "what" LOG_NAME WORD SCRIPT ARGUMENTS...: a script of checks whose own lines stay
# in its log; its closing line, "WORD: N passed, M failed", makes one line here.
run_check_script() {
  local what=$1 log=$log_dir/$2.log word=$3 start=$SECONDS status=0
  shift 3
  printf '%s: %s ... ' "$script" "$what"
  bash "$@" >"$log" 2>&1 || status=$?
  local ok failures
  ok=$(sed -n "s/^$word: \([0-9]*\) passed.*/\1/p" "$log")
  failures=$(sed -n "s/^$word: [0-9]* passed, \([0-9]*\) failed$/\1/p" "$log")
  # A run that broke off counts as one failure at least.
  if ((status != 0 && ${failures:-0} == 0)); then failures=1; fi
  passed=$((passed + ${ok:-0}))
  failed=$((failed + ${failures:-0}))
  printf '%d passed, %d failed (%s)\n' "${ok:-0}" "${failures:-0}" "$(duration $((SECONDS - start)))"
  if ((status != 0)); then show_log_tail "$log"; fi
}

if [[ ${VM_SKIP_WINDOWS:-0} == 1 ]]; then
  echo "$script: Windows stage SKIPPED (VM_SKIP_WINDOWS=1): the Windows plugin and fxhost.exe were not built or checked"
  echo "$script: release archives SKIPPED (VM_SKIP_WINDOWS=1): package.sh was not run or checked"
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
fi

echo "ci: ${passed} passed, ${failed} failed"
((failed == 0))
