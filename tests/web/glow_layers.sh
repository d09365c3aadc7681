#!/usr/bin/env bash
# tests/web/glow_layers.test.mjs for ctest, on the site run.sh built; exits 77
# (skipped) with a message when the browser tools are not installed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
missing=()
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || missing+=(chromium)
[ -d "$here/node_modules/playwright-core" ] || missing+=("playwright-core (npm ci in tests/web)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "glow layers test skipped: missing ${missing[*]} (scripts/deps.sh --test installs them)"
  exit 77
fi
[ -f "$repo/build/web/site/canvas.js" ] || { echo "no build/web/site: run 'tests/web/run.sh build' first"; exit 1; }
LATCHKEY_WEB_SITE="$repo/build/web/site" timeout 90 node --test --test-reporter=spec "$here/glow_layers.test.mjs"
