#!/usr/bin/env bash
# The window with no display: the game exits at once, non-zero, with one
# line that says what to do. SDL's dummy video driver runs only when asked
# for by name, and then SIGTERM and SIGINT close the game cleanly, as the
# window's close button does. Usage: no_display.sh PATH/TO/latchkey
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
WORK=$(mktemp -d /tmp/latchkey-nodisplay-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "no_display: FAIL: $*" >&2
    exit 1
}
[[ -x "$LATCHKEY" ]] || fail "no latchkey binary at $LATCHKEY"

# No X, no Wayland, no driver asked for. (XDG_RUNTIME_DIR is set, as in any
# login session, so that the Wayland library has nothing to say.)
mkdir -p "$WORK/run" && chmod 700 "$WORK/run"
START=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK/run" SDL_AUDIODRIVER=dummy \
    timeout 20 "$LATCHKEY" --data-dir "$WORK/data" >"$WORK/out" 2>"$WORK/err"
STATUS=$?
MS=$(( ($(date +%s%N) - START) / 1000000 ))
[[ $STATUS != 124 ]] || fail "still running after 20 s with no display"
[[ $STATUS != 0 ]] || fail "exit status 0 with no display"
EXPECTED="latchkey: no display: set DISPLAY or run under a desktop session"
[[ "$(cat "$WORK/err")" == "$EXPECTED" ]] || fail "stderr is not the one line '$EXPECTED' but: $(cat "$WORK/err")"
[[ ! -s "$WORK/out" ]] || fail "something on stdout: $(cat "$WORK/out")"
(( MS < 5000 )) || fail "took $MS ms to give up"

# Asked for by name, the dummy driver plays with no window to see; each
# signal then ends the game with status 0. Python starts it with SIGINT
# handled normally (a shell's background job would ignore it).
for SIG in TERM INT; do
    python3 - "$LATCHKEY" "$WORK/data-$SIG" "$SIG" <<'PY' || fail "SIG$SIG under the dummy driver"
import os, signal, subprocess, sys, time

exe, data, name = sys.argv[1], sys.argv[2], sys.argv[3]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", LATCHKEY_LOG_SCREENS="1")
env.pop("DISPLAY", None)
p = subprocess.Popen([exe, "--data-dir", data], env=env, stderr=subprocess.PIPE, text=True,
                     preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
signal.alarm(20)  # the loader's screen, the sign that the game runs, comes long before
seen = []
for line in p.stderr:
    seen.append(line)
    if line.strip() == "latchkey: screen a1":
        break
else:
    sys.exit("ended before the loader showed: %s" % "".join(seen))
signal.alarm(0)
p.send_signal(getattr(signal, "SIG" + name))
try:
    code = p.wait(timeout=10)
except subprocess.TimeoutExpired:
    p.kill()
    sys.exit("still running 10 s after SIG" + name)
if code != 0:
    sys.exit("exit status %d after SIG%s: %s" % (code, name, p.stderr.read()))
PY
done
echo "no_display: ok (gave up in $MS ms; the dummy driver on request; SIGTERM and SIGINT close it)"
