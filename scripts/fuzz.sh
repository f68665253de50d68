#!/usr/bin/env bash
# Builds the plugMain fuzzer with clang and runs it for a bounded time:
#   scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]
# The corpus stays in the build folder between runs; crash inputs land there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-90}
shift || true
build_dir=${VM_FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -DVM_FUZZ=ON -DVM_TESTS=OFF -DVM_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target plugmain_fuzz

source "$root/scripts/sanitizer_env.sh"
mkdir -p "$build_dir/corpus" "$build_dir/crashes"
# Leaks are checked per input; Mesa's own caches are suppressed by sanitizer_env.sh.
"$build_dir/tests/fuzz/plugmain_fuzz" "$build_dir/corpus" \
  -max_total_time="$seconds" -max_len=1024 -timeout=60 -rss_limit_mb=4096 \
  -artifact_prefix="$build_dir/crashes/" -print_final_stats=1 "$@"
