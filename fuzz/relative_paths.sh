#!/usr/bin/env bash
# The fuzz preset's compiler launcher: runs each compile with the checkout's
# absolute path written relative to the build folder (build/fuzz: "../.."),
# so that no path of the checkout lands in a fuzzer. The sanitizers keep the
# names of the files they instrument; a longer path would move the fuzzers'
# data, the addresses their comparisons see, and so the inputs they try.
src="$(cd "$(dirname "$0")/.." && pwd)"
rel="$(realpath --relative-to="$PWD" "$src")"
args=()
for a in "$@"; do
  a="${a//$src\//$rel/}"
  [[ "$a" == *"$src" ]] && a="${a%"$src"}$rel"
  args+=("$a")
done
exec "${args[@]}"
