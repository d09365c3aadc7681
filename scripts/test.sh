#!/usr/bin/env bash
# Installs what is missing, builds Latchkey and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
preset="${LATCHKEY_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# As many tests at once as the cores this run may use (nproc follows the
# CPU affinity, as under taskset), and a few more: several of them mostly
# wait (on a window, a browser, a timeout of their own). The longest start
# first (their COST, tests/CMakeLists.txt).
cpus=$(nproc)
ctest --preset "$preset" -j "$((cpus + 2))"

# The monkey on the sanitizer build (ASan + UBSan, stopping at the first
# report): only its target is built there, and two runs share the seeds. The
# asan preset's own ctest runs it already.
if [ "$preset" != asan ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target latchkey_monkey
  tests/soak/run_monkey.sh build/asan --seeds 1-2 --events 6000 & first=$!
  tests/soak/run_monkey.sh build/asan --seeds 3-4 --events 6000 & second=$!
  status=0
  wait "$first" || status=1
  wait "$second" || status=1
  [ "$status" -eq 0 ] || exit 1
fi

# Every fuzzer for its fixed count of inputs from the committed seeds, with a
# fixed random seed: bounded by counts, not time (scripts/fuzz.sh; the timed
# run, for finding things, is scripts/fuzz.sh --seconds 1800). LATCHKEY_FUZZ=0
# skips it.
if [ "${LATCHKEY_FUZZ:-${LATCHKEY_FUZZ_SECONDS:-1}}" != 0 ]; then
  scripts/fuzz.sh
fi
