#!/usr/bin/env bash
# scripts/test_stages.sh's counting against fake stages: ctest reports of every kind of case, ctest
# failing without a report, check scripts whose closing line and exit status disagree, a fuzzer
# that fails, and a run that breaks off. Each row runs its stage in a subshell of its own and
# compares the counts and the closing line with what the stage must add up to.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=0
wrong=0

# A ctest that writes the JUnit report given on its line ("-" writes none) and exits with a status.
fake_ctest() {
  local report=$1 status=$2
  mkdir -p "$work/bin"
  cat >"$work/bin/ctest" <<SCRIPT
#!/usr/bin/env bash
while (( \$# > 0 )); do
  if [[ \$1 == --output-junit ]]; then junit=\$2; fi
  shift
done
if [[ $report != - ]]; then cp "$report" "\$junit"; fi
echo "ctest's own output"
exit $status
SCRIPT
  chmod +x "$work/bin/ctest"
}

# A script of checks that prints its lines, then exits with a status.
fake_check() {
  local name=$1 status=$2
  shift 2
  printf '%s\n' "$@" >"$work/$name.lines"
  printf 'cat "%s"\nexit %s\n' "$work/$name.lines" "$status" >"$work/$name.sh"
  echo "$work/$name.sh"
}

# expect "what" "PASSED FAILED" "closing line" STAGE...: runs the stage with the counting of
# test_stages.sh, as test.sh does, then prints the counts and the closing line.
expect() {
  local what=$1 counts=$2 closing=$3
  shift 3
  local got
  got=$(
    script=test
    log_dir=$work/logs
    mkdir -p "$log_dir"
    fuzz_seconds=1
    test_timeout=10
    source "$root/scripts/steps.sh"
    log_dir=$work/logs
    source "$root/scripts/test_stages.sh"
    PATH=$work/bin:$PATH
    "$@" >/dev/null 2>&1
    finished=${finish:-1}
    end_of_run >"$work/closing"
    echo "$passed $failed|$(cat "$work/closing")"
  )
  rows=$((rows + 1))
  if [[ $got != "$counts|$closing" ]]; then
    wrong=$((wrong + 1))
    printf 'FAILED %s:\n  wanted %s\n  got    %s\n' "$what" "$counts|$closing" "$got"
  fi
}

cat >"$work/report.xml" <<'XML'
<testsuite>
  <testcase name="unit.A.Passes" classname="x" time="0" status="run">
  </testcase>
  <testcase name="unit.A.AlsoPasses" classname="x" time="0" status="run"/>
  <testcase name="unit.A.Fails" classname="x" time="0" status="fail">
    <failure message="Failed"/>
  </testcase>
  <testcase name="unit.A.SkipsItself" classname="x" time="0" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
  </testcase>
  <testcase name="unit.A.Off" classname="x" time="0" status="disabled"/>
  <testcase name="e2e_tests_NOT_BUILT" classname="x" time="0" status="notrun">
    <skipped message="Not Run"/>
  </testcase>
</testsuite>
XML
cat >"$work/clean.xml" <<'XML'
<testsuite>
  <testcase name="unit.A.Passes" classname="x" time="0" status="run"/>
</testsuite>
XML
build=$work/build
mkdir -p "$build"

fake_ctest "$work/report.xml" 8
expect "a report of every kind of case" "2 2" \
  "ci: 2 passed, 2 failed; 1 skipped: unit.A.SkipsItself; 1 disabled: unit.A.Off" run_tests "tests" "$build"
fake_ctest - 8
expect "ctest failing without a report" "0 1" "ci: 0 passed, 1 failed" run_tests "tests" "$build"
fake_ctest "$work/clean.xml" 8
expect "ctest failing with every case passed" "1 1" "ci: 1 passed, 1 failed" run_tests "tests" "$build"
fake_ctest "$work/clean.xml" 0
expect "ctest passing" "1 0" "ci: 1 passed, 0 failed" run_tests "tests" "$build"

expect "a check script that passes" "5 0" "ci: 5 passed, 0 failed" \
  run_check_script "checks" checks checks "$(fake_check pass 0 "checks: 5 passed, 0 failed")"
expect "a check script that exits 3 after saying it passed" "2 1" "ci: 2 passed, 1 failed" \
  run_check_script "checks" checks checks "$(fake_check lying 3 "checks: 2 passed, 0 failed")"
expect "a check script that says nothing" "0 1" "ci: 0 passed, 1 failed" \
  run_check_script "checks" checks checks "$(fake_check silent 0 "all fine")"
expect "a check script whose failures are its own" "3 2" "ci: 3 passed, 2 failed" \
  run_check_script "checks" checks checks "$(fake_check failing 1 "checks: 3 passed, 2 failed")"
expect "the last of several closing lines" "4 0" "ci: 4 passed, 0 failed" \
  run_check_script "checks" checks checks \
  "$(fake_check twice 0 "checks: 9 passed, 9 failed" "checks: 4 passed, 0 failed")"

mkdir -p "$work/fake_root/scripts"
printf 'echo "Done 12 runs in 1 second"\nexit 0\n' >"$work/fake_root/scripts/fuzz.sh"
expect "a fuzzer run without a crash" "1 0" "ci: 1 passed, 0 failed" eval 'root=$work/fake_root; run_fuzzer'
printf 'echo "==1== ERROR: AddressSanitizer"\nexit 1\n' >"$work/fake_root/scripts/fuzz.sh"
expect "a fuzzer that found a crash" "0 1" "ci: 0 passed, 1 failed" eval 'root=$work/fake_root; run_fuzzer'

finish=0 expect "a run that broke off" "1 1" "ci: 1 passed, 1 failed; the run broke off before its last stage" \
  run_check_script "checks" checks checks "$(fake_check pass 0 "checks: 1 passed, 0 failed")"

echo "test_stages: $((rows - wrong)) passed, $wrong failed"
((wrong == 0))
