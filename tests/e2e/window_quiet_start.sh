#!/usr/bin/env bash
# The window started where no sound device can be opened: the sound
# libraries print nothing of their own ("ALSA lib ..."), and the game says
# so in exactly one line, then plays silent. Every sound server is out of
# reach and every driver pointed at a device that is not there, so the
# machine's own sound card plays no part. Usage: window_quiet_start.sh
# PATH/TO/latchkey (run under xvfb-run).
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
fail() {
    echo "window.quiet_start: FAIL: $*" >&2
    [[ -f "${ERR:-}" ]] && { echo "--- stderr ---" >&2; cat "$ERR" >&2; }
    exit 1
}
[[ -n "${DISPLAY:-}" ]] || fail "no X display (run under xvfb-run)"

WORK=$(mktemp -d /tmp/latchkey-quiet-XXXXXX)
PID=
cleanup() {
    [[ -n "$PID" ]] && kill -9 "$PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/run" && chmod 700 "$WORK/run"
ERR=$WORK/err

# AUDIODEV names the device for SDL's ALSA, OSS and sndio drivers.
env -u SDL_AUDIODRIVER XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" \
    PULSE_SERVER="unix:$WORK/run/no-pulse" PIPEWIRE_REMOTE="$WORK/run/no-pipewire" \
    AUDIODEV="$WORK/no-such-device" LATCHKEY_LOG_SCREENS=1 \
    "$LATCHKEY" --data-dir "$WORK/data" >"$WORK/out" 2>"$ERR" &
PID=$!
for _ in $(seq 600); do
    grep -qx "latchkey: screen a2" "$ERR" && break
    kill -0 "$PID" 2>/dev/null || fail "the game ended before the play page"
    sleep 0.1
done
grep -qx "latchkey: screen a2" "$ERR" || fail "no play page within 60 s"
kill -TERM "$PID"
wait "$PID"
STATUS=$?
PID=
[[ $STATUS == 0 ]] || fail "exit status $STATUS after SIGTERM"

grep -q "^ALSA lib" "$ERR" && fail "libasound printed its own lines"
COUNT=$(grep -c "^latchkey: no audio" "$ERR")
[[ $COUNT == 1 ]] || fail "$COUNT lines say there is no audio, not one"
echo "window.quiet_start: ok ($(grep "^latchkey: no audio" "$ERR"))"
exit 0
