#!/usr/bin/env bash
# The .deb: built by CPack from the build folder, it is named and versioned
# as the project, depends on the Debian package of every library the binary
# links (and on the font it draws with), holds the install tree under /usr,
# and unpacked anywhere its binary finds its art.
# Usage: deb_package.sh BUILD_DIR VERSION
set -u
BUILD=${1:?usage: $0 BUILD_DIR VERSION}
VERSION=${2:?usage: $0 BUILD_DIR VERSION}
fail() {
    echo "install.deb: FAIL: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg objdump; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh --test installs it)"
done
WORK=$(mktemp -d /tmp/latchkey-deb-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out") >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
ARCH=$(dpkg --print-architecture)
DEB=$WORK/out/latchkey_${VERSION}_${ARCH}.deb
[[ -f "$DEB" ]] || fail "no $(basename "$DEB") made: $(ls "$WORK/out")"

field() { dpkg-deb -f "$DEB" "$1"; }
# field | what it must be
while IFS='|' read -r name want; do
    got=$(field "$name")
    [[ "$got" == "$want" ]] || fail "$name is '$got', not '$want'"
done <<TABLE
Package|latchkey
Version|$VERSION
Architecture|$ARCH
Section|games
TABLE
DEPENDS=$(field Depends)
# True when Depends names the package $1 (with or without a version).
depends_on() {
    local parts d
    IFS=',' read -ra parts <<<"$DEPENDS"
    for d in "${parts[@]}"; do
        d=${d# }
        [[ "${d%% *}" == "$1" ]] && return 0
    done
    return 1
}

dpkg-deb -x "$DEB" "$WORK/root" || fail "cannot unpack the .deb"
BIN=$WORK/root/usr/bin/latchkey
[[ -x "$BIN" ]] || fail "no usr/bin/latchkey in the .deb"
# Every library the binary links comes from a package it depends on.
for lib in $(objdump -p "$BIN" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')
    [[ -n "$path" ]] || fail "cannot find $lib"
    pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
    [[ -n "$pkg" ]] || pkg=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1)
    [[ -n "$pkg" ]] || fail "no package holds $path"
    depends_on "$pkg" || fail "Depends ($DEPENDS) lacks $pkg, which holds $lib"
done
depends_on fonts-dejavu-core || fail "Depends ($DEPENDS) lacks fonts-dejavu-core, the game's font"

CONTENTS=$(dpkg-deb -c "$DEB" | awk '{ print $NF }')
for f in ./usr/bin/latchkey ./usr/share/applications/latchkey.desktop \
         ./usr/share/icons/hicolor/256x256/apps/latchkey.png ./usr/share/latchkey/assets/art/package.json \
         ./usr/share/latchkey/assets/config.json ./usr/share/latchkey/assets/walkthrough/level1.html; do
    grep -qx "$f" <<<"$CONTENTS" || fail "the .deb has no $f"
done
grep -v '^\./usr/' <<<"$CONTENTS" | grep -q . && fail "the .deb puts files outside /usr"

cd "$WORK" || fail "cannot enter $WORK"
OUT=$(env -u LATCHKEY_ART_DIR "$BIN" check-art 2>&1) || fail "check-art from the unpacked .deb: $OUT"
echo "install.deb: ok ($(basename "$DEB"): $DEPENDS)"
