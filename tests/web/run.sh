#!/usr/bin/env bash
# The browser version's tests, for ctest:
#   run.sh build          builds the web preset into build/web
#   run.sh play [LATCHKEY] plays it in Debian's Chromium (tests/web/*.test.mjs: the game,
#                         the phone's web app, the page's quiet upright and hidden and its
#                         full screen, the server, the art it reads);
#                         LATCHKEY, the native binary, draws the reference screens
#   run.sh engine NAME [LATCHKEY]
#                         the phone's paths (tests/web/engines.test.mjs) in one
#                         more engine: firefox (Debian's Firefox ESR, headless,
#                         over WebDriver BiDi) or webkit (WebKitGTK's MiniBrowser
#                         under Xvfb, over WebKitWebDriver); chromium tries the
#                         table itself
# Both exit 77 (skipped) with a message when the web tools are not installed
# (scripts/deps.sh --test installs them).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cd "$repo"

missing=()
need_cmd() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_file() { compgen -G "$1" >/dev/null || missing+=("$2"); }
need_cmd clang++-14 clang-14
need_cmd wasm-ld-14 lld-14
need_file /usr/lib/wasm32-wasi/libc.a wasi-libc
need_file /usr/lib/wasm32-wasi/libc++.a libc++-14-dev-wasm32
need_file "/usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a" libclang-rt-14-dev-wasm32
need_cmd pyftsubset fonttools
need_cmd brotli brotli
/usr/bin/python3 -c 'import cairo' >/dev/null 2>&1 || missing+=(python3-cairo)
if [ "${1:-}" = play ]; then
  need_cmd node nodejs
  command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || missing+=(chromium)
  [ -d "$here/node_modules/playwright-core" ] || missing+=("playwright-core (npm ci in tests/web)")
fi
if [ "${1:-}" = engine ]; then
  need_cmd node nodejs
  [ -d "$here/node_modules/puppeteer-core" ] || missing+=("puppeteer-core (npm ci in tests/web)")
  case "${2:-}" in
    firefox) command -v firefox-esr >/dev/null 2>&1 || command -v firefox >/dev/null 2>&1 || missing+=(firefox-esr) ;;
    webkit) need_cmd WebKitWebDriver webkit2gtk-driver; need_cmd xvfb-run xvfb ;;
    chromium) command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || missing+=(chromium) ;;
    *) echo "usage: $0 engine firefox|webkit|chromium [LATCHKEY]" >&2; exit 2 ;;
  esac
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web tests skipped: missing ${missing[*]} (scripts/deps.sh --test installs them)"
  exit 77
fi

case "${1:-}" in
  build)
    cmake --preset web >/dev/null && cmake --build --preset web
    ;;
  play)
    [ -f build/web/site/latchkey.wasm ] || { echo "no build/web/site/latchkey.wasm: run '$0 build' first"; exit 1; }
    LATCHKEY_BIN=${2:-} LATCHKEY_WEB_SITE="$repo/build/web/site" \
      timeout 300 node --test --test-reporter=spec "$here/browser.test.mjs" "$here/webapp.test.mjs" "$here/serve.test.mjs" \
        "$here/walkthrough.test.mjs" "$here/record.test.mjs" "$here/art.test.mjs" "$here/redraw.test.mjs" \
        "$here/phone.test.mjs" "$here/store.test.mjs"
    ;;
  engine)
    [ -f build/web/site/latchkey.wasm ] || { echo "no build/web/site/latchkey.wasm: run '$0 build' first"; exit 1; }
    display=()
    # WebKitGTK draws in a window: a virtual X server of its own
    [ "$2" = webkit ] && display=(xvfb-run -a -s "-screen 0 1280x800x24")
    LATCHKEY_ENGINE=$2 LATCHKEY_BIN=${3:-} LATCHKEY_WEB_SITE="$repo/build/web/site" PUPPETEER_SKIP_DOWNLOAD=1 \
      timeout 190 "${display[@]}" node --test --test-reporter=spec "$here/engines.test.mjs"
    ;;
  *)
    echo "usage: $0 build | play [LATCHKEY] | engine NAME [LATCHKEY]" >&2
    exit 2
    ;;
esac
