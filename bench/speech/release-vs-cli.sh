#!/usr/bin/env bash
# Key release -> text of streaming dictation next to whisper-cli (greedy, same
# threads) on the whole audio, for the 5/15/30/60/120 s holds of
# make-dictations.sh, both limited to the same CPUs by affinity; the fastest of
# N runs of each, and the machine's load average before and after.
# Usage: release-vs-cli.sh [cpus (taskset list, default 0,1)] [runs (3)] [pauses|flow]
# (CLI_ONLY=1: whisper-cli alone.)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cpus="${1:-0,1}" runs="${2:-3}" kind="${3:-pauses}"
threads=$(( $(echo "$cpus" | tr ',' '\n' | wc -l) ))
cli="$("$here/build-whisper-cli.sh" | tail -1)"
"$here/make-dictations.sh" >/dev/null
model="$root/.cache/test-data/ggml-base.bin"
audio="$root/.cache/bench-dictations"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), cpus $cpus, $runs runs, $kind"
holds=(); for s in 5 15 30 60 120; do holds+=("hold-${s}s-$kind"); done
[ -n "${CLI_ONLY:-}" ] || taskset -c "$cpus" "$root/build/bench/streaming_bench" --runs "$runs" --out "$(mktemp -d)" "${holds[@]}"
printf '%-20s %14s\n' dictation "whisper-cli"
for h in "${holds[@]}"; do
  best=""
  for ((run = 0; run < runs; run++)); do
    ms=$(taskset -c "$cpus" "$cli" -m "$model" -f "$audio/$h.wav" -l en -t "$threads" -bs 1 -bo 1 -nt 2>&1 >/dev/null |
      awk '/load time/ { load = $(NF-1) } /total time/ { total = $(NF-1) } END { printf "%.0f\n", total - load }')
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf '%-20s %11s ms\n' "$h" "$best"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
