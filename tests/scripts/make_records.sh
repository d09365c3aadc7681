#!/usr/bin/env bash
# Writes the records the edge scripts start from (tests/scripts/NAME.records/,
# named by their "# records:" lines): a level's walkthrough as the build makes
# it from the facts (BUILD/walkthrough_scripts/levelN.lks) played up to one of
# its steps, then the app sent to the background, which stores the open level.
# Run it again after a change to a level that moves those steps.
# Usage: tests/scripts/make_records.sh [BUILD]      (build/release by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# NAME LEVEL STORE STEP: the record of level LEVEL as it stands before STEP
for cut in "level1_end 1 dare1 41" "level2_end 2 dare22 35" "level3_end 3 dare3 30" \
           "level3_side 3 dare3 16"; do
  set -- $cut
  name=$1 level=$2 store=$3 step=$4
  script="$build/walkthrough_scripts/level$level.lks"
  # the pictures belong to the pages; the game's state is the same without them
  { sed -n "/^# step $step\$/q;/^screenshot /d;p" "$script"; echo settle; echo deactivate; } >"$work/cut.lks"
  grep -q "^# step $step\$" "$script" || { echo "$script has no step $step" >&2; exit 1; }
  rm -rf "$work/data"
  "$build/latchkey" run-script --screenshots "$work/shots" --data-dir "$work/data" "$work/cut.lks" >/dev/null
  mkdir -p "tests/scripts/$name.records"
  cp "$work/data/$store.json" "tests/scripts/$name.records/$store.json"
done
ls -l tests/scripts/*.records
