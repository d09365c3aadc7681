#!/usr/bin/env bash
# The command line: `--version` names the build's version and, for a build
# from a git checkout, its commit; each `--help` lists every option its
# command takes; the window's `--help` names the folders it would use; each
# command's exit status and the stream it writes to (results on stdout,
# errors on stderr, a wrong command line 2 with its usage line).
# Usage: cli_help.sh PATH/TO/latchkey VERSION SOURCE_DIR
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
|--help --version --art --data-dir --config --ads --record
run-script|--help --data-dir --screenshots --screenshot-width --ads --config --art
check-art|--help --art
render-clip|--help --frame --box --scale --out --art
TABLE
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
printf '# ads: none\nsettle\n' >"$WORK/pass.lks"
printf '# ads: none\nsettle\nexpect screen nowhere\n' >"$WORK/fail.lks"
mkdir -p "$WORK/home"

# environment (- for none) | arguments | exit status | the stream written
# (the other stays empty) | a line of it matches (extended regex)
while IFS='|' read -r envs args want stream pattern; do
    [[ -z "$args" || "$args" == \#* ]] && continue
    args=${args//@WORK/$WORK}
    envs=${envs//@WORK/$WORK}
    pattern=${pattern//@WORK/$WORK}
    [[ "$envs" == - ]] && envs=
    # shellcheck disable=SC2086  # the table's words split on purpose
    env $envs "$LATCHKEY" $args >"$WORK/out" 2>"$WORK/err"
    status=$?
    what="'${envs:+$envs }latchkey $args'"
    [[ $status == "$want" ]] || fail "$what exits with $status, not $want; stderr: $(head -3 "$WORK/err")"
    other=$([[ $stream == stdout ]] && echo err || echo out)
    mine=$([[ $stream == stdout ]] && echo out || echo err)
    [[ -s "$WORK/$other" ]] && fail "$what writes to the wrong stream: $(head -3 "$WORK/$other")"
    grep -qE -- "$pattern" "$WORK/$mine" || fail "$what: no line of its $stream matches '$pattern': $(head -5 "$WORK/$mine")"
done <<'TABLE'
-|--version|0|stdout|^latchkey [0-9]
-|--help|0|stdout|^Usage: latchkey \[OPTIONS\]
-|run-script --help|0|stdout|^Usage: latchkey run-script
# A wrong option, value or a missing argument: 2, what is wrong and the usage line.
-|--bogus|2|stderr|^Usage: latchkey \[OPTIONS\] \[SUBCOMMAND\]$
-|--bogus|2|stderr|^latchkey: .*--bogus
-|--ads nonsense|2|stderr|^Usage: latchkey \[OPTIONS\]
-|run-script --bogus @WORK/pass.lks|2|stderr|^Usage: latchkey run-script \[OPTIONS\] files
-|run-script|2|stderr|^Usage: latchkey run-script
-|run-script --screenshot-width 5 @WORK/pass.lks|2|stderr|^Usage: latchkey run-script
-|check-art --bogus|2|stderr|^Usage: latchkey check-art \[OPTIONS\]
-|check-art a b|2|stderr|^Usage: latchkey check-art
-|render-clip|2|stderr|^Usage: latchkey render-clip
-|render-clip Nothing --box 1,2,3 -o @WORK/x.png|2|stderr|^latchkey: --box: '1,2,3' is not X,Y,W,H
-|render-clip Nothing --box 0,0,0,5 -o @WORK/x.png|2|stderr|^latchkey: --box: .* W and H above 0
-|render-clip Nothing --scale 0 -o @WORK/x.png|2|stderr|^Usage: latchkey render-clip
-|nonsense-command|2|stderr|^Usage: latchkey \[OPTIONS\]
# Results on stdout, errors on stderr.
-|check-art|0|stdout|^art OK: [0-9]+ symbols$
-|check-art @WORK/none|1|stderr|^latchkey: .*@WORK/none
-|run-script @WORK/pass.lks|0|stdout|pass\.lks: passed
-|render-clip Nothing -o @WORK/x.png|1|stderr|^latchkey: no symbol 'Nothing' in
-|render-clip HomeDialog --frame 99 -o @WORK/x.png|1|stderr|^latchkey: symbol 'HomeDialog' has no frame '99' \(frames 1 to [0-9]+\)$
-|render-clip HomeDialog --frame nolabel -o @WORK/x.png|1|stderr|^latchkey: symbol 'HomeDialog' has no frame 'nolabel'
-|render-clip HomeDialog -o @WORK/none/x.png|1|stderr|^latchkey: .*@WORK/none/x.png
-|run-script @WORK/fail.lks|1|stderr|fail\.lks:3: expected screen nowhere
# The folders the window would use, resolved as the game resolves them.
XDG_DATA_HOME=@WORK/data|--help|0|stdout|^Saved games: @WORK/data/latchkey \(
XDG_DATA_HOME=relative HOME=@WORK/home|--help|0|stdout|^Saved games: @WORK/home/\.local/share/latchkey \(
XDG_DATA_HOME= HOME=@WORK/home|--help|0|stdout|^Saved games: @WORK/home/\.local/share/latchkey \(
XDG_CONFIG_HOME=@WORK/conf|--help|0|stdout|^Window settings: @WORK/conf/latchkey/settings\.json$
XDG_CONFIG_HOME=conf HOME=@WORK/home|--help|0|stdout|^Window settings: @WORK/home/\.config/latchkey/settings\.json$
TABLE
echo "cli_help: ok ($OUT)"
