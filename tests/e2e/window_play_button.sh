#!/usr/bin/env bash
# The real window under an X server: resized away from the stage size, the
# Play button clicked where the stretched stage puts it, the instructions
# page must follow; then the click that focuses the window, keyboard play,
# and SIGTERM storing the open level; the window shows the game's icon.
# Usage: window_play_button.sh PATH/TO/latchkey (run under xvfb-run; needs
# xdotool, xprop and python3).
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
WIN_W=1000
WIN_H=700

TEST=window.play_button
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

need_tools xdotool xprop python3 timeout
[[ -x "$LATCHKEY" ]] || fail "no latchkey binary at $LATCHKEY"

ART_DIR=${LATCHKEY_ART_DIR:-$(dirname "$LATCHKEY")/assets/art}
[[ -f "$ART_DIR/package.json" ]] || fail "no art package in $ART_DIR"

WORK=$(mktemp -d /tmp/latchkey-e2e-XXXXXX)
export XDG_CONFIG_HOME=$WORK/config  # the window's place is kept there
LOG=$WORK/latchkey.log
PID=
cleanup() {
    if [[ -n "$PID" ]] && kill -0 "$PID" 2>/dev/null; then
        kill "$PID" 2>/dev/null
        for _ in $(seq 20); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The centre on the stage of the first placement named $2 on the root
# symbol's frame labelled $1 (searched through nested clips), from the art:
# the bounds of what it draws.
stage_point() { python3 "$(dirname "$0")/stage_point.py" "$ART_DIR" "$1" "$2"; }
PLAY_XY=$(stage_point a2 play_btn) || fail "cannot find the Play button in the art ($ART_DIR)"
read -r PLAY_X PLAY_Y <<<"$PLAY_XY"
STAGE_W=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stage"]["width"])' "$ART_DIR/package.json")
STAGE_H=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stage"]["height"])' "$ART_DIR/package.json")

LATCHKEY_LOG_SCREENS=1 "$LATCHKEY" --data-dir "$WORK/data" --art "$ART_DIR" >"$LOG" 2>&1 &
PID=$!

WID=$(timeout 20 xdotool search --sync --name '^Latchkey$' 2>/dev/null | head -n 1)
[[ -n "$WID" ]] || fail "no Latchkey window within 20 s"

# The icon the window manager and the task switcher show.
ICON=$(timeout 10 xprop -id "$WID" _NET_WM_ICON | head -n 2)
[[ "$ICON" == "_NET_WM_ICON(CARDINAL) = "*"Icon ("[0-9]*" x "[0-9]*"):"* ]] ||
    fail "the window has no icon: $ICON"

timeout 10 xdotool windowsize --sync "$WID" "$WIN_W" "$WIN_H" 2>/dev/null ||
    timeout 10 xdotool windowsize "$WID" "$WIN_W" "$WIN_H" || fail "cannot resize the window"
GEOM=$(timeout 10 xdotool getwindowgeometry --shell "$WID") || fail "cannot read the window's size"
eval "$GEOM"  # WIDTH, HEIGHT
[[ "$WIDTH" == "$WIN_W" && "$HEIGHT" == "$WIN_H" ]] ||
    fail "the window is ${WIDTH}x${HEIGHT}, not ${WIN_W}x${WIN_H}"

wait_for_log "latchkey: screen a2" 60 || fail "the play page (screen a2) did not show within 60 s"
grep -qx "latchkey: screen a3" "$LOG" && fail "the instructions showed before any click"
sleep 0.5  # the page's entry handler has enabled the button by the next frame

CLICK_X=$(python3 -c "print(round($PLAY_X * $WIDTH / $STAGE_W))")
CLICK_Y=$(python3 -c "print(round($PLAY_Y * $HEIGHT / $STAGE_H))")
timeout 10 xdotool mousemove --window "$WID" "$CLICK_X" "$CLICK_Y" || fail "cannot move the mouse"
sleep 0.2
timeout 10 xdotool click 1 || fail "cannot click"  # XTEST at the pointer: real input, not a sent event

wait_for_log "latchkey: screen a3" 10 ||
    fail "no instructions page (screen a3) after clicking Play at window ($CLICK_X, $CLICK_Y), stage ($PLAY_X, $PLAY_Y)"
echo "window.play_button: Play at stage $PLAY_X,$PLAY_Y -> window $CLICK_X,$CLICK_Y of ${WIDTH}x${HEIGHT}"

# The click that focuses the window counts: with the focus elsewhere (the
# root window), one chain focuses the game's window and clicks Next at once,
# as a click-to-focus window manager does.
NEXT_XY=$(stage_point a3 next_btns) || fail "cannot find the Next button in the art ($ART_DIR)"
read -r NEXT_X NEXT_Y <<<"$NEXT_XY"
sleep 0.5
ROOT=$(timeout 10 xdotool search --maxdepth 0 --name '' | head -n 1)
[[ -n "$ROOT" ]] || fail "cannot find the root window"
timeout 10 xdotool windowfocus --sync "$ROOT" || fail "cannot focus the root window"
sleep 0.3
[[ "$(xdotool getwindowfocus)" != "$WID" ]] || fail "the game's window kept the focus"
CLICK_X=$(python3 -c "print(round($NEXT_X * $WIDTH / $STAGE_W))")
CLICK_Y=$(python3 -c "print(round($NEXT_Y * $HEIGHT / $STAGE_H))")
timeout 10 xdotool mousemove --window "$WID" "$CLICK_X" "$CLICK_Y" windowfocus "$WID" click 1 ||
    fail "cannot focus and click"
wait_for_log "latchkey: screen a4" 10 ||
    fail "no level select (screen a4) after the click that focused the window, on Next at window ($CLICK_X, $CLICK_Y)"

# Keys: the first Enter shows the focus ring (a click hid it), the second
# presses the focused thing, level select's first button: level 1.
sleep 0.5
timeout 10 xdotool key --delay 100 Return Return || fail "cannot press keys"
wait_for_log "latchkey: screen a5" 10 || fail "no level (screen a5) after Enter on level select"
sleep 0.5

# SIGTERM closes the game as the window's close button does: the open level
# is stored, and the exit is a clean one.
[[ -f "$WORK/data/dare1.json" ]] && fail "level 1 was stored before the game was closed"
kill -TERM "$PID"
for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PID" 2>/dev/null && fail "still running 10 s after SIGTERM"
wait "$PID"
STATUS=$?
PID=
[[ "$STATUS" == 0 ]] || fail "exit status $STATUS after SIGTERM"
[[ -s "$WORK/data/dare1.json" ]] || fail "SIGTERM did not store the open level (no $WORK/data/dare1.json)"
echo "window.play_button: ok (focus click, keys, SIGTERM stored the level)"
exit 0
