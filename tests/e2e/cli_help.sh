#!/usr/bin/env bash
# The command line: `--version` names the build's version and, for a build
# from a git checkout, its commit; each `--help` lists every option its
# command takes. Usage: cli_help.sh PATH/TO/latchkey VERSION SOURCE_DIR
set -u
LATCHKEY=${1:?usage: $0 PATH/TO/latchkey VERSION SOURCE_DIR}
VERSION=${2:?}
SOURCE=${3:?}
fail() {
    echo "cli_help: FAIL: $*" >&2
    exit 1
}

OUT=$("$LATCHKEY" --version) || fail "--version exits with $?"
if git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
    [[ "$OUT" =~ ^latchkey\ ${VERSION//./\\.}\ \(commit\ [0-9a-f]{7,}(-dirty)?\)$ ]] ||
        fail "--version says '$OUT', not 'latchkey $VERSION (commit HASH)'"
    HASH=${BASH_REMATCH[0]#*commit }
    HASH=${HASH%)}
    HASH=${HASH%-dirty}
    git -C "$SOURCE" cat-file -e "$HASH^{commit}" 2>/dev/null || fail "--version names $HASH, not a commit of $SOURCE"
else
    [[ "$OUT" == "latchkey $VERSION" ]] || fail "--version says '$OUT', not 'latchkey $VERSION'"
fi

# command | the options its --help must list
while IFS='|' read -r cmd options; do
    HELP=$("$LATCHKEY" $cmd --help) || fail "'latchkey $cmd --help' exits with $?"
    for opt in $options; do
        grep -qE "(^|[ ,])$opt( |$)" <<<"$HELP" || fail "'latchkey $cmd --help' does not list $opt"
    done
done <<'TABLE'
|--help --version --art --data-dir --config --ads
run-script|--help --data-dir --screenshots --screenshot-width --ads --config --art
check-art|--help --art
TABLE
echo "cli_help: ok ($OUT)"
