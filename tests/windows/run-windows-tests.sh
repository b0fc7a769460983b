#!/usr/bin/env bash
# Cross-builds the Windows program with MinGW-w64 into build-win and runs the
# Windows tests under wine:
#   1. the in-process tests (keys, keyboard, translator, editor, judge, game
#      loop, screens, golden byte streams) and the Windows backend's own,
#      cross-built and run under wine, and the checks of rumpo.exe's DLL
#      imports and of the zip (ctest in build-win);
#   2. the end-to-end tests: a native build in build-win/host runs the
#      cross-built programs under wine in a pseudo-terminal (ctest there).
# Installs nothing. It needs g++-mingw-w64-x86-64, wine and googletest (its
# sources in /usr/src/googletest), and for the native end-to-end tests g++,
# cmake, make, pkg-config, libgtest-dev and libvterm-dev.
#
# All wine programs run in one wine prefix under the build tree, made once
# up front with wineboot and served by one wineserver for the whole run,
# which is shut down at the end (wineserver -k, for that prefix alone).
# The last line sums up: "windows tests: N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${RUMPO_WINDOWS_BUILD:-build-win}
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
started=$(date +%s)
step() { echo "+ [$(($(date +%s) - started)) s] $*"; }

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver cmake; do
  command -v "$tool" > /dev/null || { echo "run-windows-tests.sh: $tool is missing" >&2; exit 1; }
done

step "cross build into $build"
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DRUMPO_TESTS=ON -DRUMPO_WERROR=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs"

export WINEPREFIX=$PWD/$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# One server for the prefix from first to last, and wine's own services
# (which the first program of a prefix starts, and which would otherwise
# hold a test's output pipe open after it ends) started here, once, with
# their output to a log.
mkdir -p "$WINEPREFIX"
wineserver -p < /dev/null > /dev/null 2>&1
# A file system of a few pages for the store's test of a full disk
# (RUMPO_SMALL_DIR, as wine names it); mounting it needs root, and the test
# is skipped without it.
small=$(mktemp -d)
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k,mode=0700 tmpfs "$small" 2> /dev/null; then
  export RUMPO_SMALL_DIR="Z:${small//\//\\}"
else
  rmdir "$small"
  small=
fi
finish() {
  wineserver -k 2> /dev/null || true
  if [ -n "$small" ]; then umount -l "$small" && rmdir "$small"; fi
}
trap finish EXIT
prefix_made=0
if [ -f "$WINEPREFIX/.update-timestamp" ]; then
  step "wine prefix $WINEPREFIX (there already)"
  wineboot < /dev/null > "$build/wineboot.log" 2>&1
else
  step "wine prefix $WINEPREFIX (made anew)"
  wineboot -i < /dev/null > "$build/wineboot.log" 2>&1
  prefix_made=1
fi

# wine's console host needs a desktop for its keyboard tables. Left to
# itself, each console host starts one (explorer.exe /desktop) from a
# thread of its own; with no display that start fails at once, and is tried
# again by the next, and at times the child hangs between its fork and its
# exec, the console host with it (doc/windows.md, under wine). Instead one
# desktop on wine's display-less driver is started here, before any test,
# and held for the run by desktop_keeper.exe (ended by wineserver -k).
step "wine desktop"
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
  < /dev/null >> "$build/wineboot.log" 2>&1
# The wineboot -i that makes a prefix leaves a desktop of its own running,
# on the graphics driver wine had before this setting (X11, which fails
# with no display): held below, that desktop would let no program make a
# window on it (wineconsole could not). So for a new prefix the server, and
# that desktop with it, end here and start again with the driver set.
if [ "$prefix_made" = 1 ]; then
  wineserver -k 2> /dev/null || true
  wineserver -w
  wineserver -p < /dev/null > /dev/null 2>&1
  wineboot < /dev/null >> "$build/wineboot.log" 2>&1
fi
: > "$build/desktop.log"
wine "$build/desktop_keeper.exe" < /dev/null > "$build/desktop.log" 2>&1 &
for _ in $(seq 1 300); do
  grep -q '^desktop ready' "$build/desktop.log" && break
  sleep 0.1
done
grep -q '^desktop ready' "$build/desktop.log" ||
  { echo "run-windows-tests.sh: no wine desktop:" >&2; cat "$build/desktop.log" >&2; exit 1; }

step "native build of the end-to-end tests into $build/host"
cmake -S . -B "$build/host" -DRUMPO_TESTS=ON -DRUMPO_WERROR=ON -DRUMPO_BENCH=OFF \
  -DRUMPO_WINDOWS_BUILD_DIR="$PWD/$build" > "$build/host-configure.log" 2>&1 ||
  { cat "$build/host-configure.log" >&2; exit 1; }
cmake --build "$build/host" -j "$jobs" --target wine_e2e_test

passed=0
failed=0
# ctest's summary line: "100% tests passed, 0 tests failed out of 201".
count() {
  local line
  line=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1 || true)
  if [ -z "$line" ]; then
    failed=$((failed + 1))  # no summary: ctest itself failed
    return
  fi
  local bad total
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/')
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# A wine program has been seen, once in some hundreds of runs here, to end
# at once with a failure and not a byte of output, before its main (one of
# the translator's cases, run again at once, passed): a failed test is run
# once more, and its first failure stays in the log above the second run.
# A test that fails for a reason of its own fails both times.
step "in-process tests under wine"
ctest --test-dir "$build" -j "$jobs" --repeat until-pass:2 --output-on-failure 2>&1 |
  tee "$build/ctest-windows.log" || true
count "$build/ctest-windows.log"

# wine's console changes the terminal's modes on its own time (doc/windows.md's
# wine notes): a failed end-to-end test is run once more, and its first
# failure stays in the log above the second run.
step "end-to-end tests under wine"
ctest --test-dir "$build/host" -R '^WineE2E\.' -j 3 --repeat until-pass:2 --output-on-failure 2>&1 |
  tee "$build/ctest-wine-e2e.log" || true
count "$build/ctest-wine-e2e.log"

step "done"
echo "windows tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
