# Sourced first by the scripts that run the Windows build under wine. They run on a virtual X
# display of their own, whatever display the caller has: the first time through, the sourcing
# script runs again under xvfb-run with the same arguments.
if [[ -z ${VM_OWN_DISPLAY:-} ]]; then
  VM_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" bash "$0" "$@"
fi
# Debian's wine64 installs its loader here and no `wine` command.
wine_dir=/usr/lib/wine

# use_wine PREFIX: wine with a prefix of its own in PREFIX, quiet, and no Mono or Gecko to
# install; Linux and Windows programs both draw with llvmpipe, the same rasteriser, whatever
# graphics the machine has.
use_wine() {
  export LIBGL_ALWAYS_SOFTWARE=1
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}
