#!/usr/bin/env bash
# CPU the real app uses while the push-to-talk key is held in a quiet room (HUD,
# level meter, capture), run inside the test rig:
#   scripts/test-rig.sh bench/app/measure-recording-cpu.sh [hold seconds, default 10]
# (SCRIVO_BIN names another build of the app to compare.)
# Prints the whole process's CPU time and the GUI thread's, as % of one core,
# idle and while holding (from /proc/<pid>/stat, 10 ms ticks). The CPU time of
# the process itself does not grow with other load on the machine, though its
# cache misses do.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
hold="${1:-10}"
work="$(mktemp -d)"
feeder=""
trap 'kill $feeder "$pid" 2>/dev/null || true; xdotool keyup 108 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p -m 700 "$work/run" "$work/config/scrivo"
printf '[General]\nscrivo.hasCompletedOnboarding=true\n' >"$work/config/scrivo/preferences.ini"
models="$work/data/Scrivo/Models/models/ggerganov/whisper.cpp/openai_whisper-base.en"
mkdir -p "$models"
ln -s "$root/.cache/test-data/ggml-tiny.bin" "$models/ggml-base.en.bin"

# The virtual microphone hears a quiet room (faint noise), in real time.
sox -R -n -r 16000 -c 1 -b 16 -e signed-integer -t raw "$work/room.raw" synth 0.1 brownnoise vol 0.02
( while :; do cat "$work/room.raw"; sleep 0.1; done >"$SCRIVO_TEST_MIC_FIFO" ) &
feeder=$!

QT_LOGGING_RULES="scrivo.dictation.debug=true" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" "${SCRIVO_BIN:-$root/build/bin/scrivo}" &
pid=$!
until xwininfo -root -tree 2>/dev/null | grep -qi 'scrivo'; do sleep 0.05; done
sleep 2

ticks() { awk '{print $14 + $15}' "$1"; } # utime + stime
hz=$(getconf CLK_TCK)
measure() { # measure <label> <seconds>
  local all0 gui0 all1 gui1
  all0=$(ticks /proc/$pid/stat); gui0=$(ticks /proc/$pid/task/$pid/stat)
  sleep "$2"
  all1=$(ticks /proc/$pid/stat); gui1=$(ticks /proc/$pid/task/$pid/stat)
  awk -v l="$1" -v a=$((all1 - all0)) -v g=$((gui1 - gui0)) -v s="$2" -v hz="$hz" \
    'BEGIN { printf "%-22s process %5.2f %%  GUI thread %5.2f %% of one core\n", l, 100 * a / hz / s, 100 * g / hz / s }'
}

# A first short hold loads the model, so that the measured one only records.
xdotool keydown 108; sleep 1.5; xdotool key Escape; xdotool keyup 108
sleep 3
measure "idle" "$hold"
xdotool keydown 108
sleep 1 # the HUD appears and the stream starts
measure "holding, quiet room" "$hold"
xdotool key Escape; xdotool keyup 108
sleep 1
