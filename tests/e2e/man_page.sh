#!/usr/bin/env bash
# The manual page (packaging/latchkey.6, as the build configures it): it
# renders without a warning, as lintian renders it; it names this version;
# and every option each command's --help lists has its own entry in that
# command's part of OPTIONS, so that the page cannot fall behind the binary.
# Usage: man_page.sh PATH/TO/latchkey PATH/TO/latchkey.6
set -u
LATCHKEY=${1:?usage: $0 PATH/TO/latchkey PATH/TO/latchkey.6}
PAGE=${2:?usage: $0 PATH/TO/latchkey PATH/TO/latchkey.6}
fail() {
    echo "man_page: FAIL: $*" >&2
    exit 1
}
command -v man >/dev/null || fail "man is not installed (Debian's man-db)"
[[ -s "$PAGE" ]] || fail "no $PAGE"

# lintian's own rendering: groff's warnings go to stderr.
WARNINGS=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$PAGE" 2>&1 >/dev/null)
[[ -z "$WARNINGS" ]] || fail "the page renders with warnings: $WARNINGS"

VERSION=$("$LATCHKEY" --version | awk '{ print $2 }')
grep -q "^\.TH LATCHKEY 6 .*\"Latchkey $VERSION\"" "$PAGE" || fail "the page's .TH does not name version $VERSION"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES SIGNALS "EXIT STATUS" "REPORTING BUGS"; do
    grep -qx "\.SH $section" "$PAGE" || fail "the page has no $section section"
done

# The entries (.TP tags) of one part of OPTIONS: the .SS named $1 (passed
# through the environment: awk -v would read its backslashes as escapes,
# differently in each awk).
entries() {
    PART="$1" awk '
        /^\.SH / { in_options = ($0 == ".SH OPTIONS"); on = 0; next }
        in_options && /^\.SS / { on = (substr($0, 5) == ENVIRON["PART"]); next }
        on && tag { print; tag = 0; next }
        on && /^\.TP/ { tag = 1 }' "$PAGE"
}
# command | its part of OPTIONS
while IFS='|' read -r cmd part; do
    HELP=$("$LATCHKEY" $cmd --help) || fail "'latchkey ${cmd:+$cmd }--help' exits with $?"
    OPTIONS=$(grep -oE '(^|[ ,])--?[a-z][a-z-]*' <<<"$HELP" | tr -d ' ,' | sort -u)
    [[ -n "$OPTIONS" ]] || fail "'latchkey ${cmd:+$cmd }--help' lists no option"
    TAGS=$(entries "$part")
    for opt in $OPTIONS; do
        roff=${opt//-/\\-}
        grep -qE "^\.B[IR]? (.*[ \"])?${roff//\\/\\\\}([ \"]|$)" <<<"$TAGS" ||
            fail "'latchkey ${cmd:+$cmd }--help' lists $opt, which the page's \"$part\" options lack"
    done
done <<'TABLE'
|The window
run-script|run\-script
check-art|check\-art
render-clip|render\-clip
TABLE
echo "man_page: ok (every option of every command's --help)"
