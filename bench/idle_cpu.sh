#!/bin/bash
# CPU and wake-ups of the window on a still screen: starts BINARY, lets it
# run WARMUP seconds (the loader's animation), then reads the scheduler's
# counts over MEASURE seconds, for the whole process and its main thread.
# Run it under a display, e.g.:
#   xvfb-run -a -s "-screen 0 1280x800x24" bench/idle_cpu.sh build/release/latchkey 10 30
set -euo pipefail
bin=${1:?usage: idle_cpu.sh BINARY [WARMUP_S] [MEASURE_S]}; warm=${2:-10}; meas=${3:-30}
d=$(mktemp -d)
SDL_AUDIODRIVER=dummy $bin --data-dir $d >/dev/null 2>&1 &
pid=$!
sleep $warm
sample() { cat /proc/$pid/task/*/schedstat | awk '{ns+=$1; n+=$3} END {print ns, n}'; }
read ns0 n0 < <(sample); read mns0 x mn0 < /proc/$pid/schedstat
sleep $meas
read ns1 n1 < <(sample); read mns1 x mn1 < /proc/$pid/schedstat
echo "process: cpu_ms_per_s=$(echo "($ns1 - $ns0) / 1000000 / $meas" | bc -l | cut -c1-6) runs_per_s=$(( (n1 - n0) / meas ))  main thread: cpu_ms_per_s=$(echo "($mns1 - $mns0) / 1000000 / $meas" | bc -l | cut -c1-6) runs_per_s=$(echo "($mn1 - $mn0) / $meas" | bc -l | cut -c1-5)"
kill $pid; wait $pid 2>/dev/null; rm -rf $d
