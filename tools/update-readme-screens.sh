#!/bin/sh
# Rewrites the screen pictures in README.md (the block between the
# "screens:begin" and "screens:end" markers) from the game itself: builds
# rumpo and tests/readme_screens, which plays the game in a pseudo-terminal
# of 80x25 and prints what it shows.
#
# Usage: tools/update-readme-screens.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

grep -q '^<!-- screens:begin' README.md && grep -q '^<!-- screens:end -->' README.md || {
    echo "update-readme-screens: README.md lacks the screens:begin/screens:end markers" >&2
    exit 1
}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target rumpo readme_screens

block=$(mktemp)
readme=$(mktemp)
trap 'rm -f "$block" "$readme"' EXIT
"$build/tests/readme_screens" "$build/rumpo" >"$block"

awk -v block="$block" '
    /^<!-- screens:begin/ { print; print ""; while ((getline line < block) > 0) print line; print ""; skip = 1; next }
    /^<!-- screens:end -->/ { skip = 0 }
    !skip { print }
' README.md >"$readme"
cat "$readme" >README.md
echo "README.md: screens updated"
