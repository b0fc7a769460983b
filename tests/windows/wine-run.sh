#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under wine in
# the wine prefix PREFIX, which must exist already (run-windows-tests.sh
# makes it with wineboot before any test starts): wine would otherwise make
# one on first use, and tests started in parallel would race to do it.
# No debug channels; no Mono or Gecko installers; and no debugger, so that a
# program that crashes fails instead of exiting 0 under winedbg.
prefix=$1
shift
if [ ! -f "$prefix/.update-timestamp" ]; then
  echo "wine-run.sh: no wine prefix at $prefix; make it first: WINEPREFIX=$prefix wineboot -i" >&2
  exit 125
fi
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
exec wine "$@"
