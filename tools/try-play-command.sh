#!/usr/bin/env bash
# Runs the README's play command the way a new user meets it: in a fresh
# copy of the tree, with GoogleTest, GoogleMock and libvterm hidden (empty
# files and folders bind-mounted over their headers, libraries, CMake and
# pkg-config files in a private mount namespace), inside a tmux pane, and
# checks that the game's title comes up. Needs root (unshare -m), tmux and
# git; leaves the machine as it was.
#
#   tools/try-play-command.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/readme-command.sh
. tools/readme-command.sh

play_command=$(readme_command play-command)

work=$(mktemp -d)
trap 'tmux -L rumpo-try kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$work"

cat >"$work/hide-and-run.sh" <<INNER
set -e
mkdir -p /tmp/rumpo-empty-dir && : >/tmp/rumpo-empty-file
for p in /usr/include/gtest /usr/include/gmock /usr/src/googletest /usr/src/gtest \\
         /usr/lib/x86_64-linux-gnu/cmake/GTest /usr/lib/x86_64-linux-gnu/cmake/GMock; do
  [ -d "\$p" ] && mount --bind /tmp/rumpo-empty-dir "\$p"
done
for p in /usr/include/vterm.h /usr/include/vterm_keycodes.h \\
         /usr/lib/x86_64-linux-gnu/pkgconfig/vterm.pc /usr/lib/x86_64-linux-gnu/pkgconfig/gtest.pc \\
         /usr/lib/x86_64-linux-gnu/pkgconfig/gtest_main.pc /usr/lib/x86_64-linux-gnu/pkgconfig/gmock.pc \\
         /usr/lib/x86_64-linux-gnu/pkgconfig/gmock_main.pc \\
         /usr/lib/x86_64-linux-gnu/libgtest.a /usr/lib/x86_64-linux-gnu/libgtest_main.a \\
         /usr/lib/x86_64-linux-gnu/libgmock.a /usr/lib/x86_64-linux-gnu/libgmock_main.a \\
         /usr/lib/x86_64-linux-gnu/libvterm.a /usr/lib/x86_64-linux-gnu/libvterm.so; do
  [ -e "\$p" ] && mount --bind /tmp/rumpo-empty-file "\$p"
done
cd "$work"
$play_command
INNER

# The command's output stays on the pane, as a user sees it; the pane's
# history is kept for a failure report.
tmux -L rumpo-try -f /dev/null new-session -d -x 80 -y 25 \
  "unshare -m --propagation private bash $work/hide-and-run.sh; echo \"exit \$?\" > $work/status; sleep 60"
tmux -L rumpo-try set-option -g history-limit 20000 >/dev/null
for _ in $(seq 1 1200); do
  if tmux -L rumpo-try capture-pane -p | grep -q 'はじめる'; then
    tmux -L rumpo-try capture-pane -p | sed -n '1,3p'
    # Configured without them, the build has no tests at all.
    if [ -e "$work/build/tests" ] || ! grep -q '^GTest_DIR:PATH=GTest_DIR-NOTFOUND' "$work/build/CMakeCache.txt"; then
      echo "the tests were not skipped: GoogleTest or libvterm still visible?" >&2
      exit 1
    fi
    echo "play command: the title came up without GoogleTest or libvterm"
    exit 0
  fi
  [ -e "$work/status" ] && break
  sleep 0.5
done
echo "play command failed ($(cat "$work/status" 2>/dev/null || echo 'timed out')); the pane:" >&2
tmux -L rumpo-try capture-pane -p -S -200 >&2
exit 1
