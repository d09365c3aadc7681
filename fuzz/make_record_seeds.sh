#!/usr/bin/env bash
# Writes the record fuzzers' seeds: real records of the three levels, stored
# midway through each walkthrough made from the levels' facts (cut before
# its step STEP, then the app sent to the background, which stores the open
# level).
# Usage: fuzz/make_record_seeds.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
out=fuzz/corpus/record
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for cut in "1 dare1 3" "1 dare1 12" "2 dare22 5" "2 dare22 20" "3 dare3 6" "3 dare3 22"; do
  set -- $cut
  level=$1 store=$2 step=$3
  script="$build/walkthrough_scripts/level$level.lks"
  grep -q "^# step $step\$" "$script" || { echo "$script has no step $step" >&2; exit 1; }
  mkdir -p "$work/$store-$step"
  { sed -n "/^# step $step\$/q;/^screenshot /d;p" "$script"; echo settle; echo deactivate; } >"$work/cut.lks"
  "$build/latchkey" run-script --screenshots "$work/shots" --data-dir "$work/$store-$step" "$work/cut.lks" >/dev/null
  cp "$work/$store-$step/$store.json" "$out/level${level}-step${step}.json"
done
ls -l "$out"
