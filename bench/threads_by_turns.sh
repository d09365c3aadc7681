#!/bin/bash
# The render threads' count side by side on the CPUs given: the count the
# renderer takes from the CPUs it may run on (after) and the machine's
# cores as it was (before: LATCHKEY_RENDER_THREADS=8, what this machine's
# 15 cores gave), run by turns ROUNDS times under `taskset -c CPUS`, each
# run's frames at 1920 x 1080. Prints per figure the median of the runs'
# means and of their p50 / p90 / max frames, and writes each run's JSON to
# OUT (default bench/results/threads_taskset<CPUS>_{before,after}_<n>.json).
#
#   bench/threads_by_turns.sh build/release/latchkey_bench [CPUS] [ROUNDS] [FILTER]
set -euo pipefail
bin=${1:?usage: threads_by_turns.sh LATCHKEY_BENCH [CPUS] [ROUNDS] [FILTER]}
cpus=${2:-0}; rounds=${3:-3}
filter=${4:-'Screen/(room|closeup|irondoor|complete)/1920x1080/(cold|warm)|Tick'}
out=${OUT:-$(dirname "$0")/results}
mkdir -p "$out"
echo "machine: $(nproc) CPUs ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), pinned to CPU(s) $cpus"
for n in $(seq 1 "$rounds"); do
  for v in before after; do
    echo "round $n, $v: load average $(cut -d' ' -f1-3 /proc/loadavg)"
    if [ $v = before ]; then env LATCHKEY_RENDER_THREADS=8 taskset -c "$cpus" "$bin" --benchmark_filter="$filter" \
        --benchmark_format=json > "$out/threads_taskset${cpus//,/_}_${v}_$n.json" 2>/dev/null
    else env -u LATCHKEY_RENDER_THREADS taskset -c "$cpus" "$bin" --benchmark_filter="$filter" \
        --benchmark_format=json > "$out/threads_taskset${cpus//,/_}_${v}_$n.json" 2>/dev/null
    fi
  done
done
python3 - "$out" "${cpus//,/_}" "$rounds" <<'PY'
import json, statistics, sys
out, cpus, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
runs = {v: [json.load(open(f"{out}/threads_taskset{cpus}_{v}_{n}.json")) for n in range(1, rounds + 1)] for v in ("before", "after")}
names = [b["name"] for b in runs["after"][0]["benchmarks"]]
def fig(v, name, key):
    vals = [b[key] for r in runs[v] for b in r["benchmarks"] if b["name"] == name and key in b]
    return statistics.median(vals) if vals else None
def cell(x, f="{:.2f}"):
    return "-" if x is None else f.format(x)
print("| figure | threads before / after | before: mean, p50, p90, max (ms) | after: mean, p50, p90, max (ms) |")
print("|---|---|---|---|")
for name in names:
    cells = []
    for v in ("before", "after"):
        cells.append(", ".join(cell(fig(v, name, k)) for k in ("real_time", "p50_ms", "p90_ms", "max_ms")))
    threads = " / ".join(cell(fig(v, name, "render_threads"), "{:.0f}") for v in ("before", "after"))
    print(f"| {name} | {threads} | {cells[0]} | {cells[1]} |")
PY
