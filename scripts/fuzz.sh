#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang-14, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs them, as many at once as there are
# cores (FUZZ_JOBS changes it). Exits 1 when any finds a crash, a hang, a leak
# or a sanitizer report; the input that did it is kept in build/fuzz/findings/.
#
#   scripts/fuzz.sh                    # the test suite's run: a fixed count each
#   scripts/fuzz.sh --runs 100000      # the same, that many inputs each
#   scripts/fuzz.sh --seconds 1800     # half an hour each (or: scripts/fuzz.sh 1800)
#   FUZZ_ONLY=fuzz_art scripts/fuzz.sh --seconds 600
#
# Counted (the default, or --runs): every fuzzer starts from its committed
# seeds in fuzz/corpus/ alone, with the random seed FUZZ_SEED (default 1), and
# tries its fixed number of inputs, however fast the machine: a slow one
# takes longer, never tries fewer. fuzz_record_bytes, fuzz_record_json,
# fuzz_config and fuzz_script try the very same inputs on every machine and
# wherever the checkout lies (same compiler); fuzz_art, fuzz_art_binary and
# fuzz_record_continue still drift a little from run to run (about 1 in 100
# of the inputs they keep differs; the cause, somewhere in the sanitizers' or
# libFuzzer's runtime, is not found yet). A fault found is kept, and its
# input replays with build/fuzz/fuzz/NAME FILE. The counts below keep
# scripts/test.sh under 20 minutes on two cores (16 min measured from a
# fresh checkout, 3.5 of them this run); each is about a minute of its
# fuzzer on one core of the machine they were sized on.
#
# Timed (--seconds): each fuzzer runs that long on its working corpus in
# build/fuzz/corpus/, which grows from run to run (the committed seeds stay
# as they are), with a random seed unless FUZZ_SEED is set. For finding
# things, not for the test suite: how far it gets depends on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="" runs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --runs) runs="${2:?--runs needs a number}"; shift 2 ;;
    [0-9]*) seconds="$1"; shift ;;
    *) echo "usage: scripts/fuzz.sh [--runs N | --seconds S | S]" >&2; exit 2 ;;
  esac
done
for n in $seconds $runs; do
  case "$n" in *[!0-9]*|'') echo "scripts/fuzz.sh: '$n' is not a whole number" >&2; exit 2 ;; esac
done
[ -n "$seconds" ] && [ -n "$runs" ] && { echo "scripts/fuzz.sh: --runs or --seconds, not both" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
mkdir -p "$out/findings" "$out/logs"
# The fuzzers' surroundings, the same on every machine: no address-space
# randomization and a fixed environment (its size moves the stack), so that
# the addresses the comparisons see, and with them the mutations, repeat.
# A smaller quarantine: the fuzzers share a small machine.
surroundings=(env -i PATH=/usr/bin:/bin LATCHKEY_ART_DIR="$out/assets/art"
  ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:quarantine_size_mb=32"
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1")
if setarch "$(uname -m)" -R true 2>/dev/null; then
  surroundings+=(setarch "$(uname -m)" -R)
else
  # A container may forbid it (Docker's default seccomp profile does).
  echo "scripts/fuzz.sh: cannot turn address randomization off here: the counted run may differ from" \
       "other machines' (docker run --security-opt seccomp=unconfined allows it)" >&2
fi

# name, seed folder, dictionary, longest input, inputs in the counted run
# (one core of an x86-64 of 2026 tries about, per second: record_bytes 4300,
# record_json 1000, record_continue 950, art 15000, art_binary 11000,
# config 49000, script 18000)
# (the longest first, as a two-core run measured them: none left running
# alone at the end; each is a process of its own, so the order changes none
# of their inputs)
targets=(
  "fuzz_script script script 16384 1000000"
  "fuzz_record_continue record record 65536 55000"
  "fuzz_record_json record record 65536 60000"
  "fuzz_art art art 65536 900000"
  "fuzz_record_bytes record record 65536 250000"
  "fuzz_config config config 4096 2000000"
  "fuzz_art_binary art_binary art_binary 65536 650000"
)
jobs="${FUZZ_JOBS:-$(nproc)}"

# One fuzzer, its verdict in its exit status and a line on stdout. The
# per-input timeout only catches a hang: the slowest input of a healthy run
# takes well under a second.
fuzz_one() {
  local name=$1 seeds=$2 dict=$3 maxlen=$4 count=$5
  local work="$out/corpus/$name" bound seed_option=()
  if [ -n "$seconds" ]; then
    bound=(-max_total_time="$seconds")
    [ -n "${FUZZ_SEED:-}" ] && seed_option=(-seed="$FUZZ_SEED")
  else
    work="$out/corpus-counted/$name"
    rm -rf "$work"
    # Quiet: the progress lines libFuzzer prints by the clock ("pulse")
    # would move the heap, and with it the run.
    bound=(-runs="${runs:-$count}" -verbosity=0)
    seed_option=(-seed="${FUZZ_SEED:-1}")
  fi
  mkdir -p "$work"
  cp -n fuzz/corpus/"$seeds"/* "$work"/
  local log="$out/logs/$name.log"
  if "${surroundings[@]}" "$out/fuzz/$name" "$work" -dict="fuzz/$dict.dict" -max_len="$maxlen" "${bound[@]}" "${seed_option[@]}" \
       -reload=0 -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/findings/$name-" \
       >"$log" 2>&1; then
    local done_runs
    done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    local added
    added=$(grep -o 'stat::new_units_added: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $name: no finding in $done_runs inputs${seconds:+ ($seconds s)}; $added new inputs kept," \
         "$(find "$work" -type f | wc -l) in its corpus"
  else
    echo "fuzz $name: FOUND A FAULT; log in $log, input in $out/findings/" >&2
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
    return 1
  fi
}

# Each fuzzer leaves its verdict in a file: a job's status may be taken by
# the wait that frees a core for the next.
verdicts="$out/verdicts"
rm -rf "$verdicts"
mkdir -p "$verdicts"
for t in "${targets[@]}"; do
  set -- $t
  [ -n "${FUZZ_ONLY:-}" ] && [ "$FUZZ_ONLY" != "$1" ] && continue
  # No more at once than the cores: a fuzzer waits for a free one.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (if fuzz_one "$@"; then v=ok; else v=failed; fi; echo "$v" >"$verdicts/$1") &
done
wait
failed=0
for v in "$verdicts"/*; do
  [ "$(cat "$v")" = ok ] || failed=1
done
exit "$failed"
