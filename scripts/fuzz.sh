#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang-14, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs them all at once, each for
# SECONDS (default 30), on a working copy of its seed corpus. Exits 1 when
# any finds a crash, a hang, a leak or a sanitizer report; the input that
# did it is kept in build/fuzz/findings/.
#
#   scripts/fuzz.sh            # the short run of the test suite
#   scripts/fuzz.sh 1800       # half an hour each
#   FUZZ_ONLY=fuzz_art scripts/fuzz.sh 600
#
# The working corpora in build/fuzz/corpus/ grow from run to run; the
# seeds in fuzz/corpus/ stay as committed. With FUZZ_SEED set (the test
# suite sets it) every fuzzer starts from its committed seeds alone with
# that random seed, so the short run tries the same inputs in the same
# order on every machine: a slower one tries a prefix of them. A fault it
# finds is found again by the same command.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
mkdir -p "$out/findings" "$out/logs"
# A smaller quarantine: seven fuzzers share a small machine.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# name, seed folder, dictionary, longest input
targets=(
  "fuzz_record_bytes record record 65536"
  "fuzz_record_json record record 65536"
  "fuzz_record_continue record record 65536"
  "fuzz_art art art 65536"
  "fuzz_art_binary art_binary art_binary 65536"
  "fuzz_config config config 4096"
  "fuzz_script script script 16384"
)
pids=() names=()
for t in "${targets[@]}"; do
  set -- $t
  name=$1 seeds=$2 dict=$3 maxlen=$4
  [ -n "${FUZZ_ONLY:-}" ] && [ "$FUZZ_ONLY" != "$name" ] && continue
  work="$out/corpus/$name"
  seed_option=()
  if [ -n "${FUZZ_SEED:-}" ]; then
    work="$out/corpus-seeded/$name"
    rm -rf "$work"
    seed_option=(-seed="$FUZZ_SEED")
  fi
  mkdir -p "$work"
  cp -n fuzz/corpus/"$seeds"/* "$work"/
  "$out/fuzz/$name" "$work" -dict="fuzz/$dict.dict" -max_len="$maxlen" -max_total_time="$seconds" "${seed_option[@]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/findings/$name-" \
    >"$out/logs/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/${names[$i]}.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz ${names[$i]}: no finding in ${seconds} s (${runs} inputs)"
  else
    failed=1
    echo "fuzz ${names[$i]}: FOUND A FAULT; log in $out/logs/${names[$i]}.log, input in $out/findings/" >&2
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$out/logs/${names[$i]}.log" | head -20 >&2 || true
  fi
done
exit "$failed"
