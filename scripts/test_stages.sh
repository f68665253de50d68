# Sourced by scripts/test.sh: the stages of a test run and how they are counted. Each stage adds
# its cases to `passed` and `failed` and names what it skipped; a stage's exit status decides, so a
# stage that failed without a failed case to show for it (a test binary missing, no report, a check
# script that exits non-zero after "N passed, 0 failed") counts one failure. The closing line,
# "ci: N passed, M failed", comes from end_of_run on every way out. The sourcing script sets
# `script`, `root`, `log_dir` (scripts/steps.sh), `fuzz_seconds` and `test_timeout`;
# tests/scripts/test_stages_test.sh runs these functions against fake stages.

passed=0
failed=0
skipped_cases=()
disabled_cases=()
skipped_stages=()
finished=0
failure_output_lines=400

# Every case of a ctest JUnit report, one per line: "passed NAME", "failed NAME", "skipped NAME"
# (the case skipped itself), "disabled NAME", or "notrun NAME" (ctest could not run it: a test
# binary that is missing, say). The report gives those last two the same "skipped" count; only
# the message of a case's <skipped> element tells them apart.
junit_cases() {
  awk '
    function attribute(key) {
      if (!match($0, " " key "=\"[^\"]*\"")) return ""
      return substr($0, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
    }
    function flush() {
      if (name != "") print state, name
      name = ""
    }
    /<testcase / {
      flush()
      name = attribute("name")
      status = attribute("status")
      if (status == "run") state = "passed"
      else if (status == "fail") state = "failed"
      else if (status == "disabled") state = "disabled"
      else state = "notrun"
    }
    /<skipped message="SKIP_/ { if (state == "notrun") state = "skipped" }
    END { flush() }
  ' "$1"
}

# The output of every case that failed or did not run, from ctest's log, then ctest's list of
# them. awk keeps the limit itself: a pipe into head would end it with SIGPIPE on a long log.
show_failures() {
  awk -v limit="$failure_output_lines" '
    /^ *[0-9]+\/[0-9]+ Test +#/ { show = $0 ~ /\*\*\*/ && $0 !~ /\*\*\*Skipped|\(Disabled\)/ }
    show && !/^ *Start +[0-9]+: / && shown < limit { print; ++shown }
  ' "$1"
  sed -n '/The following tests FAILED:/,$p' "$1"
  printf -- '--- the whole output is in %s\n' "$1"
}

# "A, B, C".
joined() {
  local text
  printf -v text '%s, ' "$@"
  printf '%s' "${text%, }"
}

# "ci: N passed, M failed", then by name what did not run: skipped and disabled cases, stages left
# out, and the stages after a step that broke the run off.
closing_line() {
  local line="ci: ${passed} passed, ${failed} failed"
  if ((${#skipped_cases[@]} > 0)); then
    line+="; ${#skipped_cases[@]} skipped: $(joined "${skipped_cases[@]}")"
  fi
  if ((${#disabled_cases[@]} > 0)); then
    line+="; ${#disabled_cases[@]} disabled: $(joined "${disabled_cases[@]}")"
  fi
  if ((${#skipped_stages[@]} > 0)); then line+="; stages skipped: $(joined "${skipped_stages[@]}")"; fi
  if ((finished == 0)); then line+="; the run broke off before its last stage"; fi
  echo "$line"
}

# A step that fails ends the run: the broken-off run counts one failure more, and the closing line
# is printed on every way out.
end_of_run() {
  if ((finished == 0)); then failed=$((failed + 1)); fi
  closing_line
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
  local ok=0 failures=0 state name skipped=() disabled=() notes=""
  if [[ -f $junit ]]; then
    while read -r state name; do
      case $state in
        passed) ok=$((ok + 1)) ;;
        skipped) skipped+=("$name") ;;
        disabled) disabled+=("$name") ;;
        *) failures=$((failures + 1)) ;;
      esac
    done < <(junit_cases "$junit")
  fi
  # ctest's exit status decides: when it failed, or left no report, without a failed case to
  # show for it, that counts one failure, and the end of its log tells why.
  local unexplained=0
  if ((status != 0 && failures == 0)) || [[ ! -f $junit ]]; then
    unexplained=1
    failures=1
  fi
  ((${#skipped[@]} == 0)) || notes+=", ${#skipped[@]} skipped"
  ((${#disabled[@]} == 0)) || notes+=", ${#disabled[@]} disabled"
  passed=$((passed + ok))
  failed=$((failed + failures))
  skipped_cases+=("${skipped[@]}")
  disabled_cases+=("${disabled[@]}")
  printf '%d passed, %d failed%s (%s)\n' "$ok" "$failures" "$notes" "$(duration $((SECONDS - start)))"
  if ((unexplained == 1)); then
    show_log_tail "$log"
  elif ((status != 0 || failures != 0)); then
    show_failures "$log"
  fi
}

# run_check_script "what" LOG_NAME WORD SCRIPT ARGUMENTS...: a script of checks whose own lines stay
# in its log; its closing line, "WORD: N passed, M failed", makes one line here. Its exit status
# decides: a script that failed without a failed check, or ended without that line, counts one
# failure.
run_check_script() {
  local what=$1 log=$log_dir/$2.log word=$3 start=$SECONDS status=0
  shift 3
  printf '%s: %s ... ' "$script" "$what"
  bash "$@" >"$log" 2>&1 || status=$?
  local counts ok=0 failures=0
  counts=$(sed -n "s/^$word: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed.*/\1 \2/p" "$log" | tail -n 1)
  if [[ -n $counts ]]; then read -r ok failures <<<"$counts"; fi
  if ((status != 0 && failures == 0)) || [[ -z $counts ]]; then failures=1; fi
  passed=$((passed + ok))
  failed=$((failed + failures))
  printf '%d passed, %d failed (%s)\n' "$ok" "$failures" "$(duration $((SECONDS - start)))"
  if ((status != 0 || failures != 0)); then show_log_tail "$log"; fi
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

