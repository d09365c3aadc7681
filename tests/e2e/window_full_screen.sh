#!/usr/bin/env bash
# The window under an X server with no window manager, which never grants
# full screen: F11 leaves a whole, clickable window (a click on Play and
# then on Next reaches them where the window really shows them), and F11
# again too. The window's place is kept in $XDG_CONFIG_HOME/latchkey/
# settings.json when it closes and the next start opens there; a damaged
# file is said in one line and the window opens at the stage's size.
# With --window-manager, under openbox: F11 makes the window full screen
# and back, clickable in both, full screen is kept for the next start, and
# the window comes back where it was, not shifted by its title bar.
# Usage: window_full_screen.sh PATH/TO/latchkey [--window-manager] (run
# under xvfb-run with a 1280x800 screen; needs xdotool, python3, and
# openbox and xprop for --window-manager).
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
TEST=window.full_screen
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
need_tools xdotool python3 timeout
ART_DIR=${LATCHKEY_ART_DIR:-$(dirname "$LATCHKEY")/assets/art}
[[ -f "$ART_DIR/package.json" ]] || fail "no art package in $ART_DIR"

WORK=$(mktemp -d /tmp/latchkey-fullscreen-XXXXXX)
export XDG_CONFIG_HOME=$WORK/config
SETTINGS=$XDG_CONFIG_HOME/latchkey/settings.json
PID=
cleanup() {
    [[ -n "$PID" ]] && kill -9 "$PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts the game; sets PID, WID and LOG ($1 names the log).
start() {
    LOG=$WORK/$1.log
    LATCHKEY_LOG_SCREENS=1 "$LATCHKEY" --data-dir "$WORK/data" --art "$ART_DIR" >"$LOG" 2>&1 &
    PID=$!
    WID=$(timeout 20 xdotool search --sync --pid "$PID" --name '^Latchkey$' 2>/dev/null | head -n 1)
    [[ -n "$WID" ]] || fail "no Latchkey window within 20 s"
}
stop() {
    kill -TERM "$PID"
    for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$PID" 2>/dev/null && fail "still running 10 s after SIGTERM"
    wait "$PID" || fail "exit status $? after SIGTERM"
    PID=
}
# The window's real place from the X server: sets X, Y, WIDTH, HEIGHT.
geometry() {
    local g
    g=$(timeout 10 xdotool getwindowgeometry --shell "$WID") || fail "cannot read the window's geometry"
    eval "$g"
}
# Clicks the stage point of $2 on screen $1 where the window shows it now.
click_on() {
    local xy sx sy cx cy
    xy=$(python3 "$(dirname "$0")/stage_point.py" "$ART_DIR" "$1" "$2") || fail "no $2 on $1 in the art"
    read -r sx sy <<<"$xy"
    geometry
    cx=$(python3 -c "print(round($sx * $WIDTH / $STAGE_W))")
    cy=$(python3 -c "print(round($sy * $HEIGHT / $STAGE_H))")
    timeout 10 xdotool mousemove --window "$WID" "$cx" "$cy" sleep 0.2 click 1 || fail "cannot click"
    echo "window.full_screen: $2 at window $cx,$cy of ${WIDTH}x${HEIGHT}"
}
STAGE_W=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stage"]["width"])' "$ART_DIR/package.json")
STAGE_H=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stage"]["height"])' "$ART_DIR/package.json")
REFUSED="latchkey: full screen needs a window manager that supports it; the window keeps its size"

# Waits up to 10 s for the window to be $1 (WIDTHxHEIGHT).
wait_for_size() {
    local i
    for ((i = 0; i < 100; i++)); do
        geometry
        [[ "${WIDTH}x$HEIGHT" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "the window is ${WIDTH}x$HEIGHT, not $1"
}

if [[ "${2:-}" == --window-manager ]]; then
    command -v openbox >/dev/null || fail "openbox is not installed"
    command -v xprop >/dev/null || fail "xprop is not installed"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM=$!
    trap 'kill "$WM" 2>/dev/null; cleanup' EXIT
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"

    start granted
    wait_for_log "latchkey: screen a2" 60
    geometry
    HOME_X=$X HOME_Y=$Y
    sleep 0.5
    timeout 10 xdotool windowfocus --sync "$WID" key F11 || fail "cannot press F11"
    wait_for_size 1280x800
    sleep 0.5
    click_on a2 play_btn
    wait_for_log "latchkey: screen a3" 10
    sleep 0.5
    timeout 10 xdotool key F11 || fail "cannot press F11"
    wait_for_size "${STAGE_W}x$STAGE_H"
    sleep 0.5
    click_on a3 next_btns
    wait_for_log "latchkey: screen a4" 10
    timeout 10 xdotool key F11 || fail "cannot press F11"
    wait_for_size 1280x800
    stop
    grep -q '"fullScreen": true' "$SETTINGS" || fail "full screen was not kept: $(cat "$SETTINGS")"
    grep -qx "$REFUSED" "$WORK"/*.log && fail "full screen was refused under a window manager"

    # Twice: opened full screen, F11 gives the window back where it was.
    for round in 1 2; do
        start "again$round"
        wait_for_log "latchkey: screen a2" 60
        wait_for_size 1280x800
        sleep 0.5
        timeout 10 xdotool windowfocus --sync "$WID" key F11 || fail "cannot press F11"
        wait_for_size "${STAGE_W}x$STAGE_H"
        sleep 0.5
        geometry
        [[ "$X,$Y" == "$HOME_X,$HOME_Y" ]] || fail "start $round: the window came back at $X,$Y, not $HOME_X,$HOME_Y"
        timeout 10 xdotool key F11 || fail "cannot press F11"
        wait_for_size 1280x800
        stop
    done
    echo "window.full_screen_wm: ok (F11 there and back, clickable, kept; the window stays where it was)"
    exit 0
fi

# --- F11 with nothing to grant it -------------------------------------------
start first
[[ -e "$SETTINGS" ]] && fail "settings written before the window closed"
geometry
[[ "$WIDTH x $HEIGHT" == "$STAGE_W x $STAGE_H" ]] || fail "with no settings the window is ${WIDTH}x${HEIGHT}"
wait_for_log "latchkey: screen a2" 60
sleep 0.5
timeout 10 xdotool windowfocus --sync "$WID" key F11 || fail "cannot press F11"
wait_for_log "$REFUSED" 10
sleep 0.5
click_on a2 play_btn
wait_for_log "latchkey: screen a3" 10
sleep 0.5
timeout 10 xdotool key F11 || fail "cannot press F11"
for _ in $(seq 100); do [[ $(grep -cx "$REFUSED" "$LOG") == 2 ]] && break; sleep 0.1; done
[[ $(grep -cx "$REFUSED" "$LOG") == 2 ]] || fail "the second F11 was not answered"
click_on a3 next_btns
wait_for_log "latchkey: screen a4" 10

# --- the place kept ---------------------------------------------------------
timeout 10 xdotool windowsize --sync "$WID" 1000 600 || fail "cannot resize the window"
timeout 10 xdotool windowmove --sync "$WID" 150 90 || fail "cannot move the window"
sleep 0.5
stop
[[ -s "$SETTINGS" ]] || fail "no $SETTINGS after the window closed"
python3 - "$SETTINGS" <<'PY' || fail "the settings hold $(cat "$SETTINGS")"
import json, sys
w = json.load(open(sys.argv[1]))["window"]
sys.exit(0 if (w["x"], w["y"], w["width"], w["height"], w["fullScreen"]) == (150, 90, 1000, 600, False) else 1)
PY
# the folder's .lock is the store's, which keeps two games from clearing each other's writes
ls -A "$(dirname "$SETTINGS")" | grep -v '^.lock$' | grep -qv '^settings.json$' && fail "something beside settings.json: $(ls -A "$(dirname "$SETTINGS")")"

start second
sleep 1
geometry
[[ "$X,$Y ${WIDTH}x$HEIGHT" == "150,90 1000x600" ]] || fail "the second start opened at $X,$Y ${WIDTH}x$HEIGHT"
stop

# Off every display and too big: brought back whole onto the screen.
echo '{"window": {"x": 9000, "y": -7000, "width": 5000, "height": 90, "fullScreen": false}}' >"$SETTINGS"
start off_screen
sleep 1
geometry
(( X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 800 && WIDTH == 1280 && HEIGHT >= 192 )) ||
    fail "a place off the screen opened at $X,$Y ${WIDTH}x$HEIGHT"
stop

# Damaged: one line, and the stage's size.
echo '{"window": {"x": "left"' >"$SETTINGS"
start damaged
wait_for_log "latchkey: screen a2" 60
geometry
[[ "$WIDTH x $HEIGHT" == "$STAGE_W x $STAGE_H" ]] || fail "with damaged settings the window is ${WIDTH}x${HEIGHT}"
[[ $(grep -c "settings.json" "$LOG") == 1 ]] || fail "the damaged settings are not said in one line"
grep -q "^latchkey: ignoring $SETTINGS (.*): the window opens at its default size$" "$LOG" ||
    fail "the damaged settings are said otherwise"
stop
echo "window.full_screen: ok (F11 refused twice, the window stays clickable; its place kept)"
exit 0
