# Sourced by the scripts of counted checks, after steps.sh: each check prints one line with its
# time, its own output goes to a log under build/logs/, and the closing line counts them.
passed=0
failed=0

# check "what" LOG_NAME COMMAND...: one counted check, its output in build/logs/LOG_NAME.log.
check() {
  local what=$1 log=$log_dir/$2.log start=$SECONDS
  shift 2
  printf '%s: %s ... ' "$script" "$what"
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    printf 'ok (%s)\n' "$(duration $((SECONDS - start)))"
  else
    failed=$((failed + 1))
    printf 'FAILED (%s)\n' "$(duration $((SECONDS - start)))"
    show_log_tail "$log"
  fi
}

# report_checks WORD: "WORD: N passed, M failed", the line test.sh counts; fails if any failed.
report_checks() {
  echo "$1: ${passed} passed, ${failed} failed"
  ((failed == 0))
}
