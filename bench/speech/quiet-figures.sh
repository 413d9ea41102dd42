#!/usr/bin/env bash
# The streaming figures on a quiet machine, in about 11 minutes, as a markdown
# table (base model, warm):
#   1. key release -> text of 5/15/30/60/120 s holds with pauses, Scrivo and
#      whisper-cli (greedy, 2 threads, the whole audio), both on two CPUs by
#      affinity; the fastest of 3 runs (of 2 for 60 s, 1 for 120 s: each run is
#      held in real time);
#   2. a 15-minute hold played 8 times faster than real time (the same work in
#      under 2 minutes): release -> text and RSS, warm before and after;
#   3. CPU of the real app while the key is held over a quiet room, HUD shown
#      (measure-recording-cpu.sh inside the test rig).
# Usage: bench/speech/quiet-figures.sh [cpus (taskset list, default 0,1)]
# Builds whisper-cli and the dictations first when missing (not timed). Every
# step has a time limit (what it started ends with it); a step that fails or
# runs out of time shows as "?" and is named under the table.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cpus="${1:-0,1}"
threads=$(( $(echo "$cpus" | tr ',' '\n' | wc -l) ))
bench="$root/build/bench/streaming_bench"
model="$root/.cache/test-data/ggml-base.bin"
audio="$root/.cache/bench-dictations"
[ -x "$bench" ] || { echo "build first with -DSCRIVO_BUILD_BENCHMARKS=ON (no $bench)" >&2; exit 1; }
[ -f "$model" ] || "$root/scripts/prepare-test-data.sh" base >/dev/null
cli="$("$here/build-whisper-cli.sh" | tail -1)"
"$here/make-dictations.sh" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
set +e # from here on a failed step is reported, not fatal
failed=()
load() { cut -d' ' -f1-3 /proc/loadavg; }
started=$(date +%s)
load_before="$(load)"

# 1. Release -> text on two CPUs. streaming_bench prints: name, audio, median, fastest, ...
declare -A scrivo_ms cli_ms runs_of
stream() { # stream <runs> <holds...>
  local runs="$1"; shift
  timeout 360 taskset -c "$cpus" "$bench" --runs "$runs" --out "$work/texts" "$@" >"$work/stream.txt" ||
    failed+=("Scrivo on $* (exit $?, 124: out of time)")
  for h in "$@"; do
    scrivo_ms[$h]=$(awk -v h="$h" '$1 == h { print $6 }' "$work/stream.txt")
    runs_of[$h]=$runs
  done
}
stream 3 hold-5s-pauses hold-15s-pauses hold-30s-pauses
stream 2 hold-60s-pauses
stream 1 hold-120s-pauses
holds=(hold-5s-pauses hold-15s-pauses hold-30s-pauses hold-60s-pauses hold-120s-pauses)
for h in "${holds[@]}"; do
  best=""
  for run in 1 2 3; do
    ms=$(timeout 60 taskset -c "$cpus" "$cli" -m "$model" -f "$audio/$h.wav" -l en -t "$threads" -bs 1 -bo 1 -nt 2>&1 >/dev/null |
      awk '/load time/ { load = $(NF-1) } /total time/ { total = $(NF-1) } END { printf "%.0f\n", total - load }')
    [ -n "$ms" ] && [ "$ms" != 0 ] || { failed+=("whisper-cli on $h (run $run)"); break; }
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  cli_ms[$h]=$best
done

# 2. The long hold, on all CPUs.
timeout 300 "$bench" --long-hold 15 --speed 8 --out "$work/texts" >"$work/long.txt" || failed+=("the long hold (exit $?)")
long="$(grep 'min hold:' "$work/long.txt")"
long_ms=$(echo "$long" | sed -E 's/.*release -> text ([0-9]+) ms.*/\1/')
long_rss=$(echo "$long" | sed -E 's/.*RSS ([0-9]+) MB warm -> ([0-9]+) MB after.*/\1 MB warm → \2 MB after/')

# 3. CPU while holding over silence, in the test rig (its own X server, sound and bus).
timeout 120 "$root/scripts/test-rig.sh" "$root/bench/app/measure-recording-cpu.sh" 10 >"$work/cpu.txt" 2>&1
grep -q '^holding' "$work/cpu.txt" || failed+=("the CPU measurement: $(tail -1 "$work/cpu.txt")")
cpu_line() { grep "^$1" "$work/cpu.txt" | sed -E 's/.*process +([0-9.]+) %  GUI thread +([0-9.]+) %.*/\1 % (GUI thread \2 %)/'; }

elapsed=$(( $(date +%s) - started ))
echo "## Streaming figures ($(date -u +%F), $(nproc) cores, release -> text on CPUs $cpus)"
echo
echo "load average before: $load_before, after: $(load); took $((elapsed / 60)) min $((elapsed % 60)) s"
echo
echo "| hold with pauses | Scrivo release → text | whisper-cli, $threads threads, whole audio |"
echo "|---|---|---|"
for h in "${holds[@]}"; do
  echo "| ${h#hold-} | ${scrivo_ms[$h]:-?} ms (fastest of ${runs_of[$h]}) | ${cli_ms[$h]:-?} ms (fastest of 3) |"
done
ratio() { awk -v a="${scrivo_ms[$1]:-0}" -v b="${scrivo_ms[hold-5s-pauses]:-0}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }'; }
echo
echo "60 s / 5 s: $(ratio hold-60s-pauses) (target at most 1.3); 120 s / 5 s: $(ratio hold-120s-pauses)"
echo
echo "| other figure | value |"
echo "|---|---|"
echo "| 15-minute hold (played at 8×, all CPUs): release → text | ${long_ms:-?} ms |"
echo "| 15-minute hold: RSS | ${long_rss:-?} |"
echo "| app idle, model loaded (tiny) | $(cpu_line idle) of one core |"
echo "| app holding the key over a quiet room, HUD shown | $(cpu_line holding) of one core |"
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "Not measured:"
  printf -- '- %s\n' "${failed[@]}"
fi
