# What the window tests share; sourced after setting TEST (the test's name
# in messages) and LOG (the game's log file, once there is one).

# Says what failed, with the game's log when there is one, and stops.
fail() {
    echo "$TEST: FAIL: $*" >&2
    if [[ -n "${LOG:-}" && -f "$LOG" ]]; then
        echo "--- latchkey log ---" >&2
        cat "$LOG" >&2
    fi
    exit 1
}

# Stops unless every tool named is on PATH and there is an X display.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
    [[ -n "${DISPLAY:-}" ]] || fail "no X display (run under xvfb-run)"
}

# Waits up to $2 seconds for the log to hold the line $1 (a hang guard: a
# healthy run gets there in a fraction of it); fails when the game ends
# first or the line never comes.
wait_for_log() {
    local line=$1 secs=$2 i
    for ((i = 0; i < secs * 10; i++)); do
        grep -qx "$line" "$LOG" 2>/dev/null && return 0
        kill -0 "$PID" 2>/dev/null || fail "latchkey ended early while waiting for '$line'"
        sleep 0.1
    done
    fail "no '$line' within $secs s"
}
