#!/usr/bin/env bash
# Installs what is missing, builds the browser version and serves it on
# 127.0.0.1 (port 8080, or LATCHKEY_WEB_PORT; 0 takes a free one).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --web
# The walkthrough pages and the web app's screenshots are drawn by the
# native game, the art is drawn from the levels' facts, which a native
# program exports, and the art's binary copy is written by a native tool:
# the host build makes them all.
cmake --preset release >/dev/null
cmake --build --preset release --target latchkey walkthrough_pages latchkey_artpack
cmake --preset web >/dev/null
cmake --build --preset web
exec node frontends/web/serve.mjs --root build/web/site --port "${LATCHKEY_WEB_PORT:-8080}"
