#!/usr/bin/env bash
# Installs what is missing, builds Latchkey and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
preset="${LATCHKEY_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
