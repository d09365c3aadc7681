#!/usr/bin/env bash
# The real window under an X server: resized away from the stage size, the
# Play button clicked where the stretched stage puts it, the instructions
# page must follow; then the click that focuses the window, keyboard play,
# and SIGTERM storing the open level. Usage: window_play_button.sh PATH/TO/latchkey
# (run under xvfb-run; needs xdotool and python3).
set -u

LATCHKEY=${1:?usage: $0 PATH/TO/latchkey}
WIN_W=1000
WIN_H=700

fail() {
    echo "window.play_button: FAIL: $*" >&2
    if [[ -n "${LOG:-}" && -f "$LOG" ]]; then
        echo "--- latchkey log ---" >&2
        cat "$LOG" >&2
    fi
    exit 1
}

for tool in xdotool python3 timeout; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x "$LATCHKEY" ]] || fail "no latchkey binary at $LATCHKEY"
[[ -n "${DISPLAY:-}" ]] || fail "no X display (run under xvfb-run)"

ART_DIR=${LATCHKEY_ART_DIR:-$(dirname "$LATCHKEY")/assets/art}
[[ -f "$ART_DIR/package.json" ]] || fail "no art package in $ART_DIR"

WORK=$(mktemp -d /tmp/latchkey-e2e-XXXXXX)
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

# Waits up to $2 seconds for the log to hold the line $1.
wait_for_log() {
    local line=$1 secs=$2 i
    for ((i = 0; i < secs * 10; i++)); do
        grep -qx "$line" "$LOG" 2>/dev/null && return 0
        kill -0 "$PID" 2>/dev/null || fail "latchkey ended early while waiting for '$line'"
        sleep 0.1
    done
    return 1
}

# The centre on the stage of the first placement named $2 on the root
# symbol's frame labelled $1 (searched through nested clips), from the art:
# the bounds of what it draws.
stage_point() {
    python3 - "$ART_DIR" "$1" "$2" <<'PY'
import json, math, os, re, sys

art = sys.argv[1]
pkg = json.load(open(os.path.join(art, "package.json")))
symbols = {}
for f in pkg["files"]:
    for s in json.load(open(os.path.join(art, f)))["symbols"]:
        symbols[s["name"]] = s

def mul(m, n):  # m after n; (a, b, c, d, tx, ty)
    a, b, c, d, tx, ty = m
    a2, b2, c2, d2, tx2, ty2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * tx2 + c * ty2 + tx, b * tx2 + d * ty2 + ty)

def apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])

def state(item, frame):
    st = {k: item.get(k, v) for k, v in
          (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1), ("visible", True))}
    for k in sorted(item.get("keys", []), key=lambda k: k["frame"]):
        if k["frame"] <= frame:
            st.update({f: k[f] for f in st if f in k})
    return st

def local(item, frame):
    st = state(item, frame)
    r = math.radians(st["rotation"])
    co, si = math.cos(r), math.sin(r)
    return (co * st["scaleX"], si * st["scaleX"], -si * st["scaleY"], co * st["scaleY"],
            st["x"], st["y"])

def spans(sym, item, frame):
    return item.get("from", 1) <= frame <= item.get("to", sym.get("frames", 1))

def shape_points(s):
    if "rect" in s:
        x, y, w, h = s["rect"]
        return [(x, y), (x + w, y + h)]
    if "ellipse" in s:
        cx, cy, rx, ry = s["ellipse"]
        return [(cx - rx, cy - ry), (cx + rx, cy + ry)]
    if "circle" in s:
        cx, cy, r = s["circle"]
        return [(cx - r, cy - r), (cx + r, cy + r)]
    for key in ("poly", "line"):
        if key in s:
            v = s[key]
            return list(zip(v[0::2], v[1::2]))
    if "path" in s:
        pts, cur, cmd = [], [0, 0], "M"
        for tok in re.findall(r"[MLHVCQZmlhvcqz]|-?[\d.]+(?:e-?\d+)?", s["path"]):
            if tok.isalpha():
                cmd = tok.upper()
                continue
            v = float(tok)
            if cmd == "H":
                cur = [v, cur[1]]; pts.append(tuple(cur))
            elif cmd == "V":
                cur = [cur[0], v]; pts.append(tuple(cur))
            else:
                cur.append(v)
                if len(cur) == 4:
                    cur = cur[2:]; pts.append(tuple(cur))
        return pts
    return []

def bounds(sym, frame, m, out):
    for item in sym.get("items", []):
        if not spans(sym, item, frame) or not state(item, frame)["visible"]:
            continue
        mm = mul(m, local(item, frame))
        if "shape" in item:
            shapes = item["shape"] if isinstance(item["shape"], list) else [item["shape"]]
            for s in shapes:
                out += [apply(mm, x, y) for x, y in shape_points(s)]
        elif "text" in item:
            w, h = item.get("width", 200), item.get("height", 24)
            out += [apply(mm, 0, 0), apply(mm, w, h)]
        elif "clip" in item:
            bounds(symbols[item["clip"]], 1, mm, out)

def find(sym, frame, m, name, depth=0):
    for item in reversed(sym.get("items", [])):  # frontmost first
        if not spans(sym, item, frame) or "clip" not in item:
            continue
        mm = mul(m, local(item, frame))
        if item.get("name") == name:
            return item, mm
        if depth < 8:
            hit = find(symbols[item["clip"]], 1, mm, name, depth + 1)
            if hit:
                return hit
    return None

label, name = sys.argv[2], sys.argv[3]
root = symbols[pkg["root"]]
labels = root.get("labels", {})
if label not in labels:
    sys.exit("the root symbol has no label " + label)
hit = find(root, labels[label], (1, 0, 0, 1, 0, 0), name)
if not hit:
    sys.exit("no %s on the root's %s" % (name, label))
item, m = hit
pts = []
bounds(symbols[item["clip"]], 1, m, pts)
if not pts:
    sys.exit(name + " draws nothing")
xs, ys = [p[0] for p in pts], [p[1] for p in pts]
print("%.1f %.1f" % ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2))
PY
}
PLAY_XY=$(stage_point a2 play_btn) || fail "cannot find the Play button in the art ($ART_DIR)"
read -r PLAY_X PLAY_Y <<<"$PLAY_XY"
STAGE_W=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stage"]["width"])' "$ART_DIR/package.json")
STAGE_H=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stage"]["height"])' "$ART_DIR/package.json")

LATCHKEY_LOG_SCREENS=1 "$LATCHKEY" --data-dir "$WORK/data" --art "$ART_DIR" >"$LOG" 2>&1 &
PID=$!

WID=$(timeout 20 xdotool search --sync --name '^Latchkey$' 2>/dev/null | head -n 1)
[[ -n "$WID" ]] || fail "no Latchkey window within 20 s"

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
