#!/usr/bin/env bash
# Signals to the real window under an X server: SIGTERM, SIGINT and SIGHUP
# (the terminal closed) each close the game as the window's close button
# does, storing the open level with the progress made (the room the player
# walked to), and exit 0; SIGPIPE is ignored and the game plays on, as it
# does on SIGHUP when started with it ignored (nohup).
# Usage: window_signals.sh PATH/TO/latchkey (run under xvfb-run; needs xdotool, python3).
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
TEST=window.signals
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
need_tools xdotool python3 timeout

WORK=$(mktemp -d /tmp/latchkey-signals-XXXXXX)
export XDG_CONFIG_HOME=$WORK/config
PID=
cleanup() {
    [[ -n "$PID" ]] && kill -9 "$PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

keys() { timeout 10 xdotool key --delay 150 "$@" || fail "cannot press $*"; }

# The room the stored level 1 shows, or "none".
stored_room() {
    python3 - "$1/dare1.json" <<'PY'
import json, sys
try:
    print(json.load(open(sys.argv[1]))["values"]["CFRAME"])
except (OSError, ValueError, KeyError):
    print("none")
PY
}

# Starts the game on the data folder $1 and walks into level 1's second
# room. SIGINT is set back to its default for the game (a script's
# background job would start with it ignored); with $2 = nohup, SIGHUP is
# ignored, as nohup does.
start_in_room_2() {
    LOG=$WORK/$(basename "$1").log
    LATCHKEY_LOG_SCREENS=1 python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
if sys.argv[1] == "nohup":
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
os.execv(sys.argv[2], sys.argv[2:])' "${2:-}" "$LATCHKEY" --data-dir "$1" >"$LOG" 2>&1 &
    PID=$!
    WID=$(timeout 20 xdotool search --sync --pid "$PID" --name '^Latchkey$' 2>/dev/null | head -n 1)
    [[ -n "$WID" ]] || fail "no Latchkey window within 20 s"
    timeout 10 xdotool windowfocus --sync "$WID" 2>/dev/null
    wait_for_log "latchkey: screen a2" 60
    sleep 0.5
    keys Tab space
    wait_for_log "latchkey: screen a3" 10
    sleep 0.5
    keys Tab Return
    wait_for_log "latchkey: screen a4" 10
    sleep 0.8
    keys Return  # level 1: its start page
    sleep 1
    keys Return  # New game
    wait_for_log "latchkey: screen a5" 10
    sleep 1.5
    keys Right
    sleep 1
    [[ "$(stored_room "$1")" == none ]] || fail "level 1 was stored before any signal"
}

# Waits up to 10 s for the game to end; its exit status.
ended() {
    for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$PID" 2>/dev/null && fail "still running 10 s after SIG$1"
    wait "$PID"
    local status=$?
    PID=
    return $status
}

for SIG in TERM INT HUP; do
    DATA=$WORK/data-$SIG
    start_in_room_2 "$DATA"
    kill -"$SIG" "$PID"
    ended "$SIG"
    STATUS=$?
    [[ $STATUS == 0 ]] || fail "exit status $STATUS after SIG$SIG"
    ROOM=$(stored_room "$DATA")
    [[ "$ROOM" == 2 ]] || fail "after SIG$SIG the stored level shows room $ROOM, not the room 2 walked to"
    grep -q "^latchkey: screen" "$LOG" || fail "no screens logged"
done

# SIGPIPE, and SIGHUP under nohup: ignored; the game takes the next key and
# SIGTERM still stores it.
DATA=$WORK/data-PIPE
start_in_room_2 "$DATA" nohup
kill -PIPE "$PID"
sleep 1
kill -0 "$PID" 2>/dev/null || fail "SIGPIPE ended the game"
kill -HUP "$PID"
sleep 1
kill -0 "$PID" 2>/dev/null || fail "SIGHUP ended the game started under nohup"
keys Right
sleep 1
kill -TERM "$PID"
ended TERM
STATUS=$?
[[ $STATUS == 0 ]] || fail "exit status $STATUS after SIGPIPE, then SIGTERM"
ROOM=$(stored_room "$DATA")
[[ "$ROOM" == 3 ]] || fail "after SIGPIPE and one more Right the stored level shows room $ROOM, not 3"
echo "window.signals: ok (TERM, INT and HUP store the level and exit 0; PIPE, and HUP under nohup, are ignored)"
exit 0
