# Sourced by the scripts that run sanitized binaries: sanitizer options and the leak and thread
# suppressions, which name only the graphics stack (Mesa, LLVM, the GL dispatch), never our code.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan_suppressions.txt:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/scripts/tsan_suppressions.txt}

# eglTerminate unloads Mesa's driver, and what the driver still holds then looks leaked from an
# unknown module that no suppression can name. Preloading the driver keeps it mapped, so its
# globals stay roots of the leak check. (verify_asan_link_order=0 above allows the preload.)
# ThreadSanitizer needs it mapped too: it stops the process when a library that its
# suppressions name is unloaded.
for driver in /usr/lib/*/dri/swrast_dri.so; do
  if [[ -f $driver ]]; then
    export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
    break
  fi
done
