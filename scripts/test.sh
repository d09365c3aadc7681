#!/usr/bin/env bash
# Installs what is missing, builds Latchkey and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
preset="${LATCHKEY_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
# A short run of every fuzzer (30 s each, all at once, from the committed
# seeds with a fixed random seed); 0 skips them.
fuzz_seconds="${LATCHKEY_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" != 0 ]; then
  FUZZ_SEED="${FUZZ_SEED:-1}" scripts/fuzz.sh "$fuzz_seconds"
fi
