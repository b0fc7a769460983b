#!/bin/sh
# check-zip.sh BUILD_DIR VERSION EMULATOR...: makes the Windows zip with
# CPack from the cross build in BUILD_DIR and checks it: exactly rumpo.exe,
# README-windows.txt and the word bank's dictionaries' notices in one folder, the texts with Windows line ends and
# the version, and a program that runs (under EMULATOR, wine) and tells its
# version.
set -eu
build=$1
version=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work" > "$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
name=rumpo-$version-windows-x86_64
zip=$work/$name.zip
[ -f "$zip" ] || { echo "no $name.zip made" >&2; ls "$work" >&2; exit 1; }

files=$(cmake -E tar tf "$zip" | grep -v '/$' | sort | tr '\n' ' ')
expected="$name/COPYING-ipadic.txt $name/COPYING-juman.txt $name/README-windows.txt $name/rumpo.exe "
if [ "$files" != "$expected" ]; then
  echo "zip holds: $files" >&2
  echo "expected:  $expected" >&2
  exit 1
fi

mkdir "$work/x"
(cd "$work/x" && cmake -E tar xf "$zip")
readme=$work/x/$name/README-windows.txt
if ! awk '!/\r$/ { bad = 1 } END { exit bad }' "$readme"; then
  echo "README-windows.txt has lines without CR LF" >&2
  exit 1
fi
grep -q "^RUMPO $version for Windows" "$readme" || { echo "README-windows.txt lacks the version" >&2; exit 1; }
grep -q "Nara Institute of Science" "$work/x/$name/COPYING-ipadic.txt" ||
  { echo "the zip's COPYING-ipadic.txt lacks the IPA dictionary's copyright" >&2; exit 1; }
grep -q "Copyright (c) 2003 University of Tokyo" "$work/x/$name/COPYING-juman.txt" ||
  { echo "the zip's COPYING-juman.txt lacks JUMAN's copyright" >&2; exit 1; }
for notice in COPYING-ipadic.txt COPYING-juman.txt; do
  if ! awk '!/\r$/ { bad = 1 } END { exit bad }' "$work/x/$name/$notice"; then
    echo "$notice has lines without CR LF" >&2
    exit 1
  fi
done
title="RUMPO $version for Windows"
underline=$(sed -n '2s/\r$//p' "$readme")
[ "$underline" = "$(printf '%s' "$title" | tr -c '' '=')" ] ||
  { echo "README-windows.txt: the title's underline is not as long as the title: $underline" >&2; exit 1; }
grep -q "Windows Terminal" "$readme" || { echo "README-windows.txt does not say where to run it" >&2; exit 1; }

out=$("$@" "$work/x/$name/rumpo.exe" --version 2>&1) || {
  echo "the zipped rumpo.exe --version failed: $out" >&2
  exit 1
}
case $out in
  *"$version"*) ;;
  *) echo "the zipped rumpo.exe --version said: $out" >&2; exit 1 ;;
esac
echo "zip: $files; rumpo.exe --version: $out"
