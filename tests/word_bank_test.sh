#!/bin/sh
# make-word-bank on a small pair of dictionaries (word_bank/*.dic): the
# files read, in UTF-8 as Debian ships them and in EUC-JP as their authors
# do (ChaSen's nouns are turned into EUC-JP here); a reading of two
# choices ({イエ/ウチ}), a reading twice at two costs (きかい: its written
# form the commoner one's), a reading whose commoner entry JUMAN lacks
# (あめ: 雨 only), entries each rule drops, equal costs in the readings'
# order, and the cut after --limit.
#   word_bank_test.sh TOOL FIXTURE_DIR
set -eu
tool=$1
fixture=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/ipadic"
iconv -f UTF-8 -t EUC-JP "$fixture/Noun.dic" > "$dir/ipadic/Noun.dic"
for f in Noun.verbal.dic Verb.dic Adj.dic; do
  cp "$fixture/$f" "$dir/ipadic/$f"
done
"$tool" --limit 9 "$dir/ipadic" "$fixture/ContentW.dic" > "$dir/bank.txt"
diff -u "$fixture/expected.txt" "$dir/bank.txt"
# Without --limit, every word the rule keeps: two more here.
"$tool" "$dir/ipadic" "$fixture/ContentW.dic" > "$dir/all.txt"
test "$(grep -vc '^#' "$dir/all.txt")" -eq 11
