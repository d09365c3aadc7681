#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary prefix lays out
# games/ (where Debian puts games), share/latchkey/assets/ (art,
# configuration, walkthrough pages), share/applications/, share/metainfo/,
# share/icons/, the manual page and share/doc/latchkey/ (the licence); the
# installed binary, started from elsewhere, finds its art and configuration
# from its games/ folder (check-art, one script),
# and without them it says so instead of finding some other copy. Under an
# X server its window starts too. Usage: install_tree.sh BUILD_DIR SCRIPT.lks
set -u
BUILD=${1:?usage: $0 BUILD_DIR SCRIPT.lks}
SCRIPT=${2:?usage: $0 BUILD_DIR SCRIPT.lks}
fail() {
    echo "install.tree: FAIL: $*" >&2
    exit 1
}
WORK=$(mktemp -d /tmp/latchkey-install-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/usr
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }

SHARE=$PREFIX/share/latchkey
ID=games.latchkey.Latchkey
BIN=$PREFIX/games/latchkey
for f in games/latchkey share/latchkey/assets/art/package.json share/latchkey/assets/config.json \
         share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml share/man/man6/latchkey.6.gz \
         share/doc/latchkey/copyright share/doc/latchkey/changelog.gz; do
    [[ -s "$PREFIX/$f" ]] || fail "no $f in the install tree"
done
[[ -x "$BIN" ]] || fail "games/latchkey is not executable"
[[ -e "$PREFIX/bin" ]] && fail "the install tree has a bin/: the game goes in games/"
grep -q "^License: MIT$" "$PREFIX/share/doc/latchkey/copyright" || fail "the installed copyright names no MIT licence"

# The configuration's walkthrough addresses are pages of the install tree.
PAGES=$(python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))["walkthroughs"].values()))' \
        "$SHARE/assets/config.json") || fail "cannot read the installed configuration"
[[ -n "$PAGES" ]] || fail "the installed configuration names no walkthrough"
for page in $PAGES; do
    [[ "$page" == *://* ]] && continue  # an address on the web, not a page of ours
    [[ -s "$SHARE/$page" ]] || fail "the walkthrough $page is not installed (no $SHARE/$page)"
done

# The menu entry: valid, starting the installed binary, with an installed icon.
DESKTOP=$PREFIX/share/applications/$ID.desktop
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$DESKTOP" || fail "$ID.desktop does not validate"
fi
grep -qx "Exec=latchkey" "$DESKTOP" || fail "$ID.desktop does not start latchkey"
grep -qx "Icon=$ID" "$DESKTOP" || fail "$ID.desktop names another icon"
SVG=$PREFIX/share/icons/hicolor/scalable/apps/$ID.svg
python3 - "$SVG" <<'PY' || fail "no scalable icon $SVG, or not a square SVG"
import sys
import xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
assert svg.tag == "{http://www.w3.org/2000/svg}svg", svg.tag
assert svg.get("viewBox") == "0 0 512 512", svg.get("viewBox")
assert len(svg.findall(".//{http://www.w3.org/2000/svg}path")) > 10, "an almost empty drawing"
PY
for size in 16 24 32 48 64 128 256 512; do
    ICON=$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png
    [[ -s "$ICON" ]] || fail "no ${size}x${size} icon"
    read -r W H < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$ICON")
    [[ "$W $H" == "$size $size" ]] || fail "the ${size}x${size} icon is ${W}x${H}"
done

# The software centres' entry: launches the menu entry, names this version.
python3 - "$PREFIX/share/metainfo/$ID.metainfo.xml" "$(basename "$DESKTOP")" "$("$BIN" --version)" <<'PY' ||
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "component" and root.get("type") == "desktop-application", root.tag
assert root.findtext("launchable") == sys.argv[2], root.findtext("launchable")
version = root.find("releases/release").get("version")
assert sys.argv[3].split()[1] == version, (sys.argv[3], version)
PY
    fail "the installed metainfo does not describe this game and version"

# Started from another folder, with no hint where the art is.
cd "$WORK" || fail "cannot enter $WORK"
unset LATCHKEY_ART_DIR
OUT=$("$BIN" check-art 2>&1) || fail "check-art from the install tree: $OUT"
[[ "$OUT" == "art OK:"* ]] || fail "check-art says '$OUT'"
"$BIN" run-script --ads none "$SCRIPT" >"$WORK/script.log" 2>&1 ||
    { cat "$WORK/script.log" >&2; fail "$SCRIPT does not pass from the install tree"; }

# The window starts from there too and reaches the play page (when run
# under an X server, as the suite does where it has xvfb-run).
if [[ -n "${DISPLAY:-}" ]]; then
    LOG=$WORK/window.log
    SDL_AUDIODRIVER=dummy LATCHKEY_LOG_SCREENS=1 "$BIN" --data-dir "$WORK/data" >"$LOG" 2>&1 &
    PID=$!
    for _ in $(seq 300); do grep -qx "latchkey: screen a2" "$LOG" && break; sleep 0.1; done
    kill -TERM "$PID" 2>/dev/null
    wait "$PID"
    grep -qx "latchkey: screen a2" "$LOG" || { cat "$LOG" >&2; fail "the installed game's window did not reach the play page"; }
fi

# Without its share/ folder the binary has no art: it must not find any.
mv "$SHARE" "$WORK/moved"
if OUT=$("$BIN" check-art 2>&1); then
    fail "check-art passed with share/latchkey moved away: '$OUT'"
fi
echo "install.tree: ok${DISPLAY:+ (the window too)}"
