#!/usr/bin/env bash
# Installs the Debian packages Latchkey needs to build, run and test,
# only those that are missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  # the desktop icon is drawn by the art generator with Debian's python3-cairo
  python3-cairo
  # the art's SVG sources are read by the importer (tools/artsvg) with Debian's python3-lxml
  python3-lxml
  # cwebp: the walkthrough pages' pictures as WebP
  webp
)
if [ "${1:-}" = "--test" ]; then
  # the end-to-end window test drives a real window under a virtual X server
  packages+=(xvfb xauth xdotool)
  # xprop reads the window's icon; openbox is the window manager that
  # grants the window full screen
  packages+=(x11-utils openbox)
  # the .deb's test: dpkg-shlibdeps works out its dependencies; lintian
  # checks the package, hardening-check (devscripts) its binary,
  # desktop-file-validate the menu entry, appstreamcli the metainfo; man-db
  # renders the manual page
  packages+=(dpkg-dev lintian devscripts desktop-file-utils appstream man-db)
  # the fuzzers: clang-14 (below) with libFuzzer and the sanitizers' x86_64 runtime
  packages+=(clang-14 libclang-rt-14-dev)
  # the art's SVG sources drawn by librsvg and compared with the game's
  # pictures in Debian's python3 (python3-cairo reads the PNGs)
  packages+=(librsvg2-bin python3-numpy)
fi
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--web" ]; then
  # the browser build: clang for wasm32-wasi with its C and C++ libraries
  packages+=(clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32)
  # the web app's icons (python3-cairo), the page's font cut down to Latin
  # (fonttools), the compressed copies of the site (brotli; gzip is Python's)
  packages+=(python3-cairo fonttools brotli)
  # node serves it (and runs its tests); any node already on PATH will do
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  if [ "${1:-}" = "--test" ]; then
    # the browsers it is played in: Chromium; Firefox ESR (driven over
    # WebDriver BiDi); WebKitGTK's MiniBrowser with its WebDriver (under xvfb)
    packages+=(chromium firefox-esr webkit2gtk-driver)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
  fi
fi

# The browser tests' npm packages: playwright-core (which drives Debian's
# chromium) and puppeteer-core (Debian's Firefox ESR over WebDriver BiDi).
# Neither downloads a browser: no package in the lock has an install script,
# npm runs none, and both are told to skip any download.
npm_test_packages() {
  [ "${1:-}" = "--test" ] || return 0
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  local p locked installed
  for p in playwright-core puppeteer-core; do
    locked=$(cd "$dir" && node -p "require('./package-lock.json').packages['node_modules/$p'].version")
    installed=$(cd "$dir" && node -p "require('./node_modules/$p/package.json').version" 2>/dev/null || true)
    [ "$locked" = "$installed" ] || break
  done
  [ "$locked" = "$installed" ] && return 0
  echo "Installing the browser tests' npm packages in tests/web"
  (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
     npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  npm_test_packages "$@"
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_test_packages "$@"
