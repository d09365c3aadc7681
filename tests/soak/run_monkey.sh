#!/usr/bin/env bash
# Runs the monkey test of a build folder with the sanitizers set to stop at
# their first report:  tests/soak/run_monkey.sh build/asan [latchkey_monkey options]
# A failing run leaves its events as a script in BUILD/monkey/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
shift
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
exec "$build/latchkey_monkey" --trace-dir "$build/monkey" "$@"
