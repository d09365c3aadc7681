#!/bin/bash
# Two builds' latchkey_bench side by side on one CPU: run by turns ROUNDS
# times under `taskset -c CPU` (so one render thread each), the new screens
# ("cold") at 1920 x 1080 and 2560 x 1440 unless FILTER says otherwise.
# Prints the machine and its load, then per figure the median of the runs'
# mean, p50, p90 and slowest frame for each build, and writes each run's JSON
# to OUT (default bench/results/builds_cpu<CPU>_{before,after}_<n>.json).
#
#   bench/builds_by_turns.sh BEFORE_BENCH AFTER_BENCH [CPU] [ROUNDS] [FILTER]
set -euo pipefail
before=${1:?usage: builds_by_turns.sh BEFORE_BENCH AFTER_BENCH [CPU] [ROUNDS] [FILTER]}
after=${2:?usage: builds_by_turns.sh BEFORE_BENCH AFTER_BENCH [CPU] [ROUNDS] [FILTER]}
cpu=${3:-2}; rounds=${4:-3}
filter=${5:-'Screen/.*/(1920x1080|2560x1440)/cold'}
out=${OUT:-$(dirname "$0")/results}
mkdir -p "$out"
echo "machine: $(nproc) CPUs ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), pinned to CPU $cpu"
for n in $(seq 1 "$rounds"); do
  for v in before after; do
    bin=$before; [ $v = after ] && bin=$after
    echo "round $n, $v: load average $(cut -d' ' -f1-3 /proc/loadavg)"
    env -u LATCHKEY_RENDER_THREADS taskset -c "$cpu" "$bin" --benchmark_filter="$filter" \
        --benchmark_format=json > "$out/builds_cpu${cpu}_${v}_$n.json" 2>/dev/null
  done
done
echo "after the runs: load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" "$cpu" "$rounds" <<'PY'
import json, statistics, sys
out, cpu, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
runs = {v: [json.load(open(f"{out}/builds_cpu{cpu}_{v}_{n}.json")) for n in range(1, rounds + 1)] for v in ("before", "after")}
names = [b["name"] for b in runs["after"][0]["benchmarks"]]
def fig(v, name, key):
    vals = [b[key] for r in runs[v] for b in r["benchmarks"] if b["name"] == name and key in b]
    return statistics.median(vals) if vals else None
def cell(x, f="{:.2f}"):
    return "-" if x is None else f.format(x)
print("| figure | threads | before: mean, p50, p90, max (ms) | after: mean, p50, p90, max (ms) |")
print("|---|---|---|---|")
for name in names:
    cells = [", ".join(cell(fig(v, name, k)) for k in ("real_time", "p50_ms", "p90_ms", "max_ms")) for v in ("before", "after")]
    threads = " / ".join(cell(fig(v, name, "render_threads"), "{:.0f}") for v in ("before", "after"))
    print(f"| {name} | {threads} | {cells[0]} | {cells[1]} |")
PY
