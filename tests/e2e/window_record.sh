#!/usr/bin/env bash
# Record and replay: the real window under an X server, played by keys and
# the mouse (a click, a press dragged to another point, the focus lost and
# back) with --record, closed by SIGTERM; run-script replays the script it
# wrote to the state it wrote down. A second session on the same data folder
# starts from the stored level: its records go beside its script, and the
# replay needs them. Usage: window_record.sh PATH/TO/latchkey
# (run under xvfb-run; needs xdotool).
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
TEST=window.record
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
need_tools xdotool timeout cmp

WORK=$(mktemp -d /tmp/latchkey-record-XXXXXX)
export XDG_CONFIG_HOME=$WORK/config  # the window's place is kept there
PID=
cleanup() {
    if [[ -n "$PID" ]] && kill -0 "$PID" 2>/dev/null; then
        kill -9 "$PID" 2>/dev/null
    fi
    [[ -n "${KEEP:-}" ]] || rm -rf "$WORK"
}
trap cleanup EXIT

# Starts a recording session into $1; sets PID, WID and LOG.
start() {
    LOG=$WORK/$(basename "$1" .lks).log
    LATCHKEY_LOG_SCREENS=1 "$LATCHKEY" --data-dir "$WORK/data" --record "$1" >"$LOG" 2>&1 &
    PID=$!
    WID=$(timeout 20 xdotool search --sync --name '^Latchkey$' 2>/dev/null | head -n 1)
    [[ -n "$WID" ]] || fail "no Latchkey window within 20 s"
    timeout 10 xdotool windowsize --sync "$WID" 1000 700 2>/dev/null || timeout 10 xdotool windowsize "$WID" 1000 700
    wait_for_log "latchkey: screen a2" 60
    sleep 0.5
}

keys() { timeout 10 xdotool key --delay 150 "$@" || fail "cannot press $*"; }

# Play page, instructions, level select, level 1: by keys.
to_level_select() {
    keys Tab space
    wait_for_log "latchkey: screen a3" 10
    sleep 0.5
    keys Tab Return
    wait_for_log "latchkey: screen a4" 10
    sleep 0.8
    keys Return  # L1: the level's start page
    sleep 1
}

stop() {
    kill -TERM "$PID"
    for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$PID" 2>/dev/null && fail "still running 10 s after SIGTERM"
    wait "$PID"
    local status=$?
    PID=
    [[ "$status" == 0 ]] || fail "exit status $status after SIGTERM"
}

replay() { "$LATCHKEY" run-script "$@" >"$WORK/replay.log" 2>&1; }

# A script that cannot be written stops the start with one line.
OUT=$(timeout 20 "$LATCHKEY" --data-dir "$WORK/data" --record "$WORK/no/such/folder/x.lks" 2>&1)
STATUS=$?
[[ $STATUS == 1 ]] || fail "an unwritable --record file gave exit status $STATUS"
[[ "$OUT" == "latchkey: cannot write the recording $WORK/no/such/folder/x.lks: No such file or directory" ]] ||
    fail "an unwritable --record file says '$OUT'"

# --- the first session: from nothing stored ---------------------------------
FIRST=$WORK/first.lks
start "$FIRST"
to_level_select
keys Return  # New game
wait_for_log "latchkey: screen a5" 10
sleep 1.5
keys Right
sleep 1
timeout 10 xdotool mousemove --window "$WID" 500 350 click 1 || fail "cannot click"
sleep 0.5
timeout 10 xdotool mousemove --window "$WID" 301 201 mousedown 1 sleep 0.3 mousemove --window "$WID" 341 233 \
    sleep 0.2 mouseup 1 || fail "cannot drag"
sleep 0.5
ROOT=$(timeout 10 xdotool search --maxdepth 0 --name '' | head -n 1)
timeout 10 xdotool windowfocus --sync "$ROOT" || fail "cannot focus the root window"
sleep 0.5
timeout 10 xdotool windowfocus --sync "$WID" || fail "cannot focus the game again"
sleep 1
stop

# line pattern @ what the script must hold
while IFS='@' read -r pattern what; do
    pattern=${pattern% }
    grep -qE "$pattern" "$FIRST" || fail "the recording has no $what"
done <<'TABLE'
^# data folder: .*/data$ @ header line naming the data folder
^# It started from no stored level\.$ @ note that nothing was stored
^# ads: none$ @ ads line
^wait [0-9]+f$ @ frame waits
^key tab$ @ Tab
^key right$ @ Right
^(tapat|pressat) 400 240$ @ press of the click, at the stage point under the window's (500, 350)
^pressat [0-9.]+ [0-9.]+$ @ press of the drag
^releaseat [0-9.]+ [0-9.]+$ @ release of the drag
^deactivate$ @ focus lost
^activate$ @ focus back
^quit$ @ close by SIGTERM
^expect exited$ @ end state: exited
^expect screen a5$ @ end state: the level screen
^expect label /.*MainGameMc1 a2$ @ end state: the level's room
^expect flag 1 0$ @ end state: the level's flags
^expect store dare1 saved$ @ end state: level 1 stored
TABLE
grep -q '^# records:' "$FIRST" && fail "the first recording names records, though nothing was stored"
replay "$FIRST" || { cat "$WORK/replay.log" >&2; fail "the first recording does not replay"; }

# The expectations bite: without its Right the session ends in another room.
grep -vx "key right" "$FIRST" >"$WORK/cut.lks"
replay "$WORK/cut.lks" && fail "the recording passed with its Right left out"
grep -q "expected label .* a2, found a1" "$WORK/replay.log" || { cat "$WORK/replay.log" >&2; fail "the cut replay failed otherwise"; }

# --- the second session: from the level the first one stored --------------
cp "$WORK/data/dare1.json" "$WORK/stored.json"
SECOND=$WORK/second.lks
start "$SECOND"
to_level_select
keys Tab Return  # Continue
wait_for_log "latchkey: screen a5" 10
sleep 2.5
keys Down  # out of the close view the first session left open
sleep 1
keys Right
sleep 1
stop
grep -qx "# records: second.records" "$SECOND" || fail "the second recording does not name its records"
grep -qx "# It started from the stored levels dare1, copied to second.records/ beside this file." "$SECOND" ||
    fail "the second recording does not say it started from level 1's record"
cmp -s "$WORK/stored.json" "$WORK/second.records/dare1.json" ||
    fail "second.records/dare1.json is not the record the session started from"
grep -qE '^expect label /.*MainGameMc1 a3$' "$SECOND" || fail "the continued level did not end in room a3"
replay "$SECOND" || { cat "$WORK/replay.log" >&2; fail "the second recording does not replay"; }

# The records are what it starts from: with level 1's taken away, the
# replay starts a new game and ends elsewhere.
mv "$WORK/second.records/dare1.json" "$WORK/taken.json"
replay "$SECOND" && fail "the second recording passed without level 1's record"
mv "$WORK/taken.json" "$WORK/second.records/dare1.json"

# Without the records beside it, it does not replay.
mv "$WORK/second.records" "$WORK/elsewhere"
replay "$SECOND"
[[ $? == 2 ]] || fail "the second recording ran without its records folder"
grep -q "no records folder" "$WORK/replay.log" || { cat "$WORK/replay.log" >&2; fail "the missing records are not named"; }
echo "window.record: ok (two sessions recorded and replayed)"
exit 0
