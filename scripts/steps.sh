# Sourced by the scripts that run long jobs: each step prints one line with its time, its own
# output goes to a log under build/logs/, and a failing step prints the log's last lines and
# where the whole log is. The sourcing script sets `script` to the name its lines start with.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
log_dir=$root/build/logs
mkdir -p "$log_dir"
failure_lines=40

# "1m05s" or "7s".
duration() {
  local seconds=$1
  if ((seconds >= 60)); then printf '%dm%02ds' $((seconds / 60)) $((seconds % 60)); else printf '%ds' "$seconds"; fi
}

# step "what it does" LOG_NAME COMMAND...: runs the command with its output in build/logs/LOG_NAME.log.
step() {
  local what=$1 log=$log_dir/$2.log start=$SECONDS status=0
  shift 2
  printf '%s: %s ... ' "$script" "$what"
  "$@" >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    printf 'done (%s)\n' "$(duration $((SECONDS - start)))"
    return 0
  fi
  printf 'FAILED (%s)\n' "$(duration $((SECONDS - start)))"
  show_log_tail "$log"
  return "$status"
}

show_log_tail() {
  printf -- '--- last %d lines of %s:\n' "$failure_lines" "$1"
  tail -n "$failure_lines" "$1"
  printf -- '--- the whole output is in %s\n' "$1"
}

# What the demo and the gallery start with: the job's packages (setup.sh JOB...), then the plugin
# and fxhost built in build/ without tests.
fxhost=$root/build/fxhost
plugin="$root/build/Olvanworks Veilmark4.so"
set_up_and_build() {
  step "installing what is missing" setup bash "$root/scripts/setup.sh" "$@"
  step "building the plugin and fxhost" build bash "$root/scripts/build.sh" "$root/build" \
    -DVM_TESTS=OFF -DVM_BENCH=OFF
}
