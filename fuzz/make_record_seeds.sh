#!/usr/bin/env bash
# Writes the record fuzzers' seeds: real records of the three levels, stored
# midway through each walkthrough (the walkthrough cut after LINES lines,
# then the app sent to the background, which stores the open level).
# Usage: fuzz/make_record_seeds.sh build/release/latchkey
set -euo pipefail
cd "$(dirname "$0")/.."
latchkey="${1:-build/release/latchkey}"
out=fuzz/corpus/record
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for cut in "1 dare1 60" "1 dare1 200" "2 dare22 120" "2 dare22 400" "3 dare3 120" "3 dare3 420"; do
  set -- $cut
  level=$1 store=$2 lines=$3
  mkdir -p "$work/$store-$lines"
  { head -n "$lines" "tests/scripts/level${level}_walkthrough.lks"; echo settle; echo deactivate; } >"$work/cut.lks"
  # as ctest runs them: a script without an "# ads:" line runs with none
  ads=()
  grep -q '^# ads: ' "tests/scripts/level${level}_walkthrough.lks" || ads=(--ads none)
  "$latchkey" run-script "${ads[@]}" --screenshots "$work/shots" --data-dir "$work/$store-$lines" "$work/cut.lks" >/dev/null
  cp "$work/$store-$lines/$store.json" "$out/level${level}-line${lines}.json"
done
ls -l "$out"
