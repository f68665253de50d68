#!/usr/bin/env bash
# Checks a Windows binary's dynamic links with mingw-w64's objdump:
#   scripts/check-windows-binary.sh FILE [EXPORTED_NAME...]
# It may import only DLLs that come with Windows, so nothing needs to be put beside it; with
# names given, it must export exactly those (a plugin's entry points).
set -euo pipefail
file=$1
shift
expected_exports=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
system_dlls='^(kernel32|user32|gdi32|opengl32|msvcrt|ws2_32|mswsock)\.dll$'

headers=$(x86_64-w64-mingw32-objdump -p "$file")
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort -u)
# The export table's names follow its "[Ordinal/Name Pointer] Table" line up to a blank line.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *[0-9]*\] //p' <<<"$headers" | sort)

status=0
foreign=$(grep -viE "$system_dlls" <<<"$imports" || true)
if [[ -n $foreign ]]; then
  echo "$file imports DLLs that do not come with Windows:" $foreign
  status=1
fi
if (($#)) && [[ $exports != "$expected_exports" ]]; then
  echo "$file exports" $exports "instead of exactly" $expected_exports
  status=1
fi
if ((status == 0)); then
  echo "$(basename "$file"): imports only" $imports${1:+"; exports exactly" $exports}
fi
exit "$status"
