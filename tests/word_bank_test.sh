#!/bin/sh
# make-word-bank on a small dictionary (word_bank/*.csv, kept in UTF-8 to be
# readable and turned into the dictionary's EUC-JP here): kanji, a katakana
# loan word, voiced kana, ヴ, ゐ which no key types, a proper noun, a
# reading twice at two costs, a one-character and an over-long reading,
# conjugated forms, costs out of order, and the cut after --limit.
#   word_bank_test.sh TOOL FIXTURE_DIR
set -eu
tool=$1
fixture=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for f in Noun.csv Noun.verbal.csv Verb.csv Adj.csv; do
  iconv -f UTF-8 -t EUC-JP "$fixture/$f" > "$dir/$f"
done
"$tool" --limit 9 "$dir" > "$dir/bank.txt"
diff -u "$fixture/expected.txt" "$dir/bank.txt"
