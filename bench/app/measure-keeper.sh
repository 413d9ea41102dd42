#!/usr/bin/env bash
# Reports what the clipboard keeper costs while it serves a clipboard of text,
# HTML and a 70 kB image: its resident memory and how often its threads wake
# up when nothing happens (context switches over an idle stretch).
#   bench/app/measure-keeper.sh [build/bin/scrivo] [seconds]
# X11 on a private Xvfb; Wayland too when run inside the test rig (it names
# the rig's sway in SCRIVO_TEST_WAYLAND_DISPLAY).
set -euo pipefail
scrivo="${1:-build/bin/scrivo}"
seconds="${2:-10}"
dir="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

# The snapshot as Scrivo pipes it in: QDataStream of types and bytes.
python3 - "$dir/snapshot" <<'PY'
import struct, sys
def qstring(s):
    b = s.encode('utf-16-be'); return struct.pack('>I', len(b)) + b
def qbytes(b): return struct.pack('>I', len(b)) + b
items = [('text/plain', b'kept text'), ('text/html', b'<p>kept <b>safe</b></p>'),
         ('image/png', b'\x89PNG\r\n\x1a\n' + b'\x05' * 70000)]
out = struct.pack('>i', 1)  # one item
out += struct.pack('>I', len(items)) + b''.join(qstring(t) for t, _ in items)  # its types
out += b''.join(qbytes(d) for _, d in items)  # the bytes of each
open(sys.argv[1], 'wb').write(out)
PY

wakeups() { # context switches of all the process's threads
  local total=0
  for t in /proc/"$1"/task/*/status; do
    total=$((total + $(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}' "$t")))
  done
  echo "$total"
}
measure() { # kind, environment...
  local kind="$1"; shift
  env "$@" "$scrivo" --keep-clipboard "$kind" <"$dir/snapshot" >"$dir/ready.$kind" 2>/dev/null &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do grep -q ready "$dir/ready.$kind" 2>/dev/null && break; sleep 0.1; done
  grep -q ready "$dir/ready.$kind" || { echo "$kind: the keeper did not start"; return; }
  sleep 1
  local before after rss threads
  before=$(wakeups "$pid")
  sleep "$seconds"
  after=$(wakeups "$pid")
  rss=$(awk '/^VmRSS/ {print $2}' /proc/"$pid"/status)
  private=$(awk '/^Private_(Clean|Dirty)/ {s += $2} END {print s}' /proc/"$pid"/smaps_rollup)
  threads=$(ls /proc/"$pid"/task | wc -l)
  printf '%-8s RSS %6d KiB (private %d KiB)  threads %d  wake-ups idle %.2f/s\n' "$kind" "$rss" "$private" "$threads" \
    "$(echo "($after - $before) / $seconds" | bc -l)"
  kill "$pid"
}

mkfifo "$dir/displayfd"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$dir/displayfd" 2>/dev/null &
pids+=($!)
read -r display <"$dir/displayfd"
measure x11 DISPLAY=":$display" WAYLAND_DISPLAY=
if [ -n "${SCRIVO_TEST_WAYLAND_DISPLAY:-}" ]; then
  measure wayland WAYLAND_DISPLAY="$SCRIVO_TEST_WAYLAND_DISPLAY" DISPLAY=
fi
