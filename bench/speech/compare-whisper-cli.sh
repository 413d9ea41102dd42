#!/usr/bin/env bash
# whisper.cpp's own whisper-cli on the benchmark utterances, for comparison
# with latency_bench: its defaults (4 threads, beam 5) and 8 threads greedy
# (Scrivo's decoding), compute time (total minus model load), median of 3 on a
# quiet machine, one run under load (where a run takes many seconds).
# Usage: compare-whisper-cli.sh [busy-threads]   the busy loops are started here
# and stopped when the script ends.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
busy="${1:-0}"
cli="$("$here/build-whisper-cli.sh" | tail -1)"
"$here/make-utterances.sh" >/dev/null
model="$root/.cache/test-data/ggml-base.bin"
[ -f "$model" ] || "$root/scripts/prepare-test-data.sh" base

pids=()
stop_load() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_load EXIT
for ((i = 0; i < busy; i++)); do
  timeout 1800 sh -c 'while :; do :; done' &
  pids+=($!)
done

compute_ms() { # compute_ms <wav> <extra args...>
  local wav="$1"; shift
  local runs=3
  [ "$busy" -gt 0 ] && runs=1
  for ((run = 0; run < runs; run++)); do
    "$cli" -m "$model" -f "$wav" -l en "$@" 2>&1 >/dev/null |
      awk '/load time/ { load = $(NF-1) } /total time/ { total = $(NF-1) } END { printf "%.0f\n", total - load }'
  done | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

echo "cores $(nproc), busy threads $busy, model base"
printf '%-6s %20s %24s\n' audio "defaults (4 t, beam)" "8 threads greedy"
for seconds in 2 5 10 20; do
  wav="$root/.cache/bench-audio/utterance-${seconds}s.wav"
  printf '%4d s %17s ms %21s ms\n' "$seconds" "$(compute_ms "$wav")" "$(compute_ms "$wav" -t 8 -bs 1 -bo 1)"
done
