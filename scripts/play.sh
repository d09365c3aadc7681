#!/usr/bin/env bash
# Installs what is missing, builds Latchkey and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target latchkey
exec build/release/latchkey "$@"
