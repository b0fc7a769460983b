# shellcheck shell=bash
# Sourced, not run: by .ci/run and tools/try-play-command.sh, from the top
# of the tree.
#
#   readme_command MARKER
#
# prints the command README.md gives under <!-- MARKER --> (MARKER such as
# test-command or play-command): the lines between the first ```sh fence
# after the marker and its closing ```, without the fences. When README.md
# is not there, or has no such block, or the block is empty, it says so on
# standard error and returns 1, so that `c=$(readme_command MARKER)` stops
# a script run with set -e.
readme_command() {
  local marker=${1-} command
  case $marker in
    '' | *[!a-z0-9-]*)
      echo "readme_command: a marker of lower-case letters, digits and '-' is needed, not '$marker'" >&2
      return 1 ;;
  esac
  [ -f README.md ] || { echo "readme_command: no README.md in $PWD" >&2; return 1; }
  # shellcheck disable=SC2016  # the $ are sed's, end of line
  command=$(sed -n '/<!-- '"$marker"' -->/,/^```$/p' README.md | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
  if [ -z "$command" ]; then
    echo "readme_command: README.md has no \`\`\`sh block under <!-- $marker -->" >&2
    return 1
  fi
  printf '%s\n' "$command"
}
