#!/usr/bin/env bash
# Idle figures of the real app, run inside the test rig:
#   scripts/test-rig.sh bench/app/measure-idle.sh
# Prints start-up time until the window system sees Scrivo's keyboard
# connection, RSS with no model loaded, and wake-ups (context switches of all
# threads) per second over 10 s of idleness.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p -m 700 "$work/run"

start=$(date +%s%N)
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" "$root/build/bin/scrivo" &
pid=$!
# The tray icon is the last thing built, after the keyboard monitors start.
until xwininfo -root -tree 2>/dev/null | grep -qi 'scrivo'; do sleep 0.005; done
ready=$(date +%s%N)
echo "startup_to_ready_ms $(( (ready - start) / 1000000 ))"
sleep 3
echo "idle_rss_MiB $(awk '/VmRSS/ {printf "%.1f", $2/1024}' /proc/$pid/status)"
switches() { cat /proc/$pid/task/*/status | awk '/voluntary_ctxt_switches/ {s+=$2} END {print s}'; }
before=$(switches); sleep 10; after=$(switches)
echo "wakeups_per_second $(( (after - before) / 10 ))"
