#!/usr/bin/env bash
# The .deb: built by CPack from the build folder, it is named and versioned
# as the project, depends on the Debian package of every library the binary
# links (and on the font it draws with), holds the install tree under /usr
# laid out as Debian's game packages are (/usr/games, man section 6, the
# copyright and changelog in /usr/share/doc/latchkey), passes lintian
# --pedantic, desktop-file-validate and appstreamcli validate, and unpacked
# anywhere its binary finds its art.
# Usage: deb_package.sh BUILD_DIR VERSION SOURCE_DIR
set -u
BUILD=${1:?usage: $0 BUILD_DIR VERSION SOURCE_DIR}
VERSION=${2:?usage: $0 BUILD_DIR VERSION SOURCE_DIR}
SOURCE=${3:?usage: $0 BUILD_DIR VERSION SOURCE_DIR}
fail() {
    echo "install.deb: FAIL: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg objdump readelf lintian hardening-check \
            appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh --test installs it)"
done
WORK=$(mktemp -d /tmp/latchkey-deb-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out") >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
ARCH=$(dpkg --print-architecture)
DEB=$WORK/out/latchkey_${VERSION}_${ARCH}.deb
[[ -f "$DEB" ]] || fail "no $(basename "$DEB") made: $(ls "$WORK/out")"

ID=games.latchkey.Latchkey
HOMEPAGE=https://latchkey.games/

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
Maintainer|The Latchkey developers <developers@latchkey.games>
Homepage|$HOMEPAGE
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
ROOT=$WORK/root
BIN=$ROOT/usr/games/latchkey
[[ -x "$BIN" ]] || fail "no usr/games/latchkey in the .deb"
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
for f in ./usr/games/latchkey ./usr/share/applications/$ID.desktop ./usr/share/metainfo/$ID.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$ID.svg ./usr/share/man/man6/latchkey.6.gz \
         ./usr/share/doc/latchkey/copyright ./usr/share/doc/latchkey/changelog.gz \
         ./usr/share/latchkey/assets/art/package.json ./usr/share/latchkey/assets/config.json \
         ./usr/share/latchkey/assets/walkthrough/level1.html; do
    grep -qx "$f" <<<"$CONTENTS" || fail "the .deb has no $f"
done
for size in 16 24 32 48 64 128 256 512; do
    ICON=$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png
    [[ -s "$ICON" ]] || fail "no ${size}x${size} icon"
    read -r W H < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$ICON")
    [[ "$W $H" == "$size $size" ]] || fail "the ${size}x${size} icon is ${W}x${H}"
done
grep -v '^\./usr/' <<<"$CONTENTS" | grep -q . && fail "the .deb puts files outside /usr"
grep -qx '\./usr/bin/.*' <<<"$CONTENTS" && fail "the .deb puts a program in /usr/bin, not /usr/games"

# Lintian, as strict as it goes: no error and no warning, and every note
# either overridden in packaging/lintian-overrides (each with its reason:
# lintian prints it) or allowed here.
ALLOWED_NOTES=(
    # (none: the notes that hold on purpose are overridden in the package)
)
lintian --pedantic --display-info --display-experimental --show-overrides "$DEB" >"$WORK/lintian.log" 2>&1
grep -Ev '^(N|O): |^running with root privileges' "$WORK/lintian.log" >"$WORK/lintian.tags"
while read -r kind _ tag _; do
    [[ -z "$kind" ]] && continue
    case $kind in
        E: | W:) fail "lintian: $(grep -F " $tag" "$WORK/lintian.log" | head -n 3)" ;;
        *) printf '%s\n' "${ALLOWED_NOTES[@]}" | grep -qx "$tag" ||
            fail "lintian: a note neither overridden nor allowed: $(grep -F " $tag" "$WORK/lintian.log" | head -n 3)" ;;
    esac
done <"$WORK/lintian.tags"
# Only the sections Debian's dh_strip leaves, and the hardening it asks for
# (control-flow protection aside: bookworm's start-up files lack it).
readelf -S "$BIN" | grep -qE '\.(comment|note) ' && fail "the binary keeps its .comment or .note section"
readelf -S "$BIN" | grep -q '\.debug_' && fail "the binary is not stripped"
HARDENING=$(hardening-check --nocfprotection "$BIN" 2>&1) || fail "hardening-check: $HARDENING"

# The copyright file: machine-readable, the game's MIT licence word for word
# as /LICENSE has it, and the fonts' licence.
COPYRIGHT=$ROOT/usr/share/doc/latchkey/copyright
head -n 1 "$COPYRIGHT" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
python3 - "$COPYRIGHT" "$SOURCE/LICENSE" <<'PY' || fail "the copyright file's licences do not match /LICENSE"
import re, sys
paras = [p for p in open(sys.argv[1]).read().split("\n\n") if p.strip()]
licences, files = {}, []
for p in paras:
    head, _, body = p.partition("\n")
    if head.startswith("License: ") and not p.startswith("Files:"):
        licences[head[len("License: "):]] = body
    if p.startswith("Files:"):
        files.append(dict(re.findall(r"^(Files|Copyright|License): (.*)$", p, re.M)))
words = lambda t: re.sub(r"^ \.$", "", t, flags=re.M).split()
mit = open(sys.argv[2]).read()
mit = mit[mit.index("Permission is hereby granted"):]
assert words(licences.get("MIT", "")) == words(mit), "the MIT text differs from /LICENSE"
assert "Bitstream" in licences.get("bitstream-vera", ""), "no bitstream-vera licence text"
assert (files[0]["Files"], files[0]["License"]) == ("*", "MIT"), files[0]
assert "The Latchkey developers" in files[0]["Copyright"], files[0]
assert any("DejaVu" in f["Files"] and f["License"] == "bitstream-vera" for f in files), files
assert "The Latchkey developers" in open(sys.argv[2]).read()
PY

# The changelog: the native package's, its newest entry for this version,
# dated as the metainfo's release.
gzip -dc "$ROOT/usr/share/doc/latchkey/changelog.gz" >"$WORK/changelog" || fail "changelog.gz does not unpack"
CL_VERSION=$(dpkg-parsechangelog -l "$WORK/changelog" -S Version) || fail "the changelog does not parse"
[[ "$CL_VERSION" == "$VERSION" ]] || fail "the changelog's newest entry is $CL_VERSION, not $VERSION"
CL_DATE=$(date -u -d "$(dpkg-parsechangelog -l "$WORK/changelog" -S Date)" +%F) || fail "the changelog has no date"

# The menu entry and the software centres' entry: valid, one id, the icon
# and the binary they name installed, this version and date, the home page
# of the control file, and the screenshots the build took.
DESKTOP=$ROOT/usr/share/applications/$ID.desktop
METAINFO=$ROOT/usr/share/metainfo/$ID.metainfo.xml
desktop-file-validate "$DESKTOP" || fail "$ID.desktop does not validate"
grep -qx "Exec=latchkey" "$DESKTOP" || fail "$ID.desktop does not start latchkey"
grep -qx "Icon=$ID" "$DESKTOP" || fail "$ID.desktop does not name the icon $ID"
# appstreamcli's notes that hold here (bookworm's AppStream 0.16):
#   cid-maybe-not-rdns: its short list of top-level domains lacks .games;
#   cid-contains-uppercase-letter: the id's last part is the name, as
#     freedesktop.org ids have it (org.gnome.Mahjongg);
#   unknown-tag: <developer id>, which AppStream 1.0 asks for in place of
#     <developer_name>, is newer than 0.16.
ALLOWED_APPSTREAM=(cid-maybe-not-rdns cid-contains-uppercase-letter unknown-tag)
# validate-tree: the metainfo, and the menu entry and icons it leads to.
appstreamcli validate-tree --pedantic --no-net --no-color "$ROOT" >"$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log" >&2; fail "appstreamcli validate-tree fails"; }
grep -q "^$ID.metainfo.xml" "$WORK/appstream.log" || fail "appstreamcli did not find the metainfo: $(cat "$WORK/appstream.log")"
while read -r kind tag _; do
    case $kind in
        E: | W:) fail "appstreamcli: $kind $tag: $(cat "$WORK/appstream.log")" ;;
        I: | P:) printf '%s\n' "${ALLOWED_APPSTREAM[@]}" | grep -qx "${tag##*: }" ||
            fail "appstreamcli: a note not allowed: $kind $tag" ;;
    esac
done < <(sed -E 's/^ *([A-Z]): [^ ]+:[0-9~]*: ([^ ]+).*/\1: \2/' "$WORK/appstream.log")
python3 - "$METAINFO" "$ID" "$VERSION" "$CL_DATE" "$HOMEPAGE" "$BUILD/screenshots" "$ROOT" <<'PY' ||
import os, struct, sys
import xml.etree.ElementTree as ET
path, cid, version, date, homepage, shots, root = sys.argv[1:]
c = ET.parse(path).getroot()
assert c.tag == "component" and c.get("type") == "desktop-application", c.tag
assert c.findtext("id") == cid, c.findtext("id")
assert c.findtext("launchable[@type='desktop-id']") == cid + ".desktop", c.findtext("launchable")
assert c.findtext("project_license") == "MIT", c.findtext("project_license")
assert c.findtext("metadata_license") in ("CC0-1.0", "FSFAP"), c.findtext("metadata_license")
assert c.find("developer").get("id"), "no developer id"
assert c.findtext("url[@type='homepage']") == homepage, c.findtext("url[@type='homepage']")
assert c.findtext("url[@type='bugtracker']").startswith("https://"), "no bug tracker"
assert c.find("content_rating").get("type").startswith("oars-"), "no OARS rating"
for b in c.findall("provides/binary"):
    assert os.access(os.path.join(root, "usr/games", b.text), os.X_OK), "no /usr/games/" + b.text
release = c.find("releases/release")
assert (release.get("version"), release.get("date")) == (version, date), (release.attrib, version, date)
images = c.findall("screenshots/screenshot/image")
assert [os.path.basename(i.text) for i in images] == ["screenshot-%d.png" % n for n in (1, 2, 3)], images
for i in images:
    assert i.text.startswith(homepage), i.text
    head = open(os.path.join(shots, os.path.basename(i.text)), "rb").read(24)
    assert struct.unpack(">II", head[16:24]) == (int(i.get("width")), int(i.get("height"))), (i.text, head)
PY
    fail "the installed metainfo does not describe this package"

cd "$WORK" || fail "cannot enter $WORK"
OUT=$(env -u LATCHKEY_ART_DIR "$BIN" check-art 2>&1) || fail "check-art from the unpacked .deb: $OUT"
echo "install.deb: ok ($(basename "$DEB"): $DEPENDS; lintian --pedantic clean)"
