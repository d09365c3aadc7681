#!/usr/bin/env bash
# Installs what is missing, builds Latchkey and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
# The game, and the walkthrough pages its hints open.
cmake --build --preset release --target latchkey walkthrough_pages
exec build/release/latchkey "$@"
