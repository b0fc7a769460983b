#!/bin/sh
# Builds the Debian package from a build tree and checks what a user would
# get from it: the program in /usr/games, the manual page in section 6 and
# nothing else, the control fields, a program that runs, and a manual page
# that renders without a warning, and the notices of the two dictionaries
# the word bank comes from.
#
# Usage: package_test.sh BUILD_DIR VERSION
set -eu

build=$1
version=$2
fail() { echo "package_test: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Into a directory of its own, so that a package lying in the build tree
# from an earlier cpack run cannot stand in for this one.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    fail "cpack failed"
fi
set -- "$tmp"/rumpo_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one rumpo_*.deb, found: $*"
deb=$1
echo "built $(basename "$deb")"

arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "rumpo_${version}_${arch}.deb" ] ||
    fail "unexpected file name $(basename "$deb")"

# Contents: exactly the program, the manual page and the dictionaries'
# notices among the files.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort)
expected=$(printf '%s\n' \
    "-rw-r--r-- ./usr/share/doc/rumpo/COPYING.ipadic" \
    "-rw-r--r-- ./usr/share/doc/rumpo/COPYING.juman" \
    "-rw-r--r-- ./usr/share/man/man6/rumpo.6.gz" \
    "-rwxr-xr-x ./usr/games/rumpo" | sort)
if [ "$files" != "$expected" ]; then
    printf 'files in the package:\n%s\nexpected:\n%s\n' "$files" "$expected" >&2
    fail "wrong contents"
fi

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rumpo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
case "$(field Depends)" in
    *libc6*) ;;
    *) fail "Depends '$(field Depends)' lacks libc6: were the shared library dependencies worked out?" ;;
esac

# What is inside works.
dpkg-deb -x "$deb" "$tmp/root"
got=$("$tmp/root/usr/games/rumpo" --version </dev/null) || fail "the packaged program failed"
[ "$got" = "rumpo $version" ] || fail "the packaged program says '$got'"

notice="$tmp/root/usr/share/doc/rumpo/COPYING.ipadic"
grep -q "Nara Institute of Science" "$notice" || fail "the IPA dictionary's notice lacks its copyright"
grep -q "^ *NO WARRANTY" "$notice" || fail "the IPA dictionary's notice lacks ICOT's NO WARRANTY section"
notice="$tmp/root/usr/share/doc/rumpo/COPYING.juman"
grep -q "Copyright (c) 2003 University of Tokyo" "$notice" || fail "JUMAN's notice lacks its copyright"
grep -q "Redistributions in binary form must reproduce" "$notice" || fail "JUMAN's notice lacks its licence"

page="$tmp/root/usr/share/man/man6/rumpo.6.gz"
gzip -t "$page" || fail "the manual page is not a valid gzip file"
gzip -dc "$page" | grep -q '^\.TH RUMPO 6 ' || fail "the manual page has no '.TH RUMPO 6' header"
warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "the manual page renders with warnings:
$warnings"

echo "package ok: $(field Package) $(field Version), depends on $(field Depends)"
