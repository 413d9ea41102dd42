# Sourced by scripts/test-rig.sh and scripts/desktop-session.sh: servers
# started in the background and stopped again, and waits that each have a
# limit and say what they waited for. Set rig_name (the prefix of messages)
# before sourcing.

rig_pids=()

rig_say() { echo "${rig_name:-rig}: $*" >&2; }

# rig_start <log file> <command...>: a server in the background, stopped by rig_stop_all.
rig_start() {
  local log="$1"; shift
  "$@" >"$log" 2>&1 &
  rig_pids+=($!)
}

wait_for() { # wait_for <seconds> <command...>
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || { rig_say "timed out waiting for: $*"; return 1; }
    sleep 0.05
  done
}

bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# rig_stop <seconds> <pid...>: asks the processes to end, waits at most that
# long, then kills the ones left and names them.
rig_stop() {
  local limit="$1"; shift
  local pid left deadline=$((SECONDS + limit))
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  while :; do
    left=()
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && left+=("$pid"); done
    [ "${#left[@]}" -gt 0 ] && [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  for pid in "${left[@]}"; do
    rig_say "$(cat "/proc/$pid/comm" 2>/dev/null || echo "process $pid") did not end within ${limit} s of being asked; killed"
    kill -KILL "$pid" 2>/dev/null || true
  done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

# The servers from rig_start, newest first.
rig_stop_all() {
  local i reversed=()
  for ((i=${#rig_pids[@]}-1; i>=0; i--)); do reversed+=("${rig_pids[$i]}"); done
  [ "${#reversed[@]}" = 0 ] || rig_stop 10 "${reversed[@]}"
}

rig_parent() { # the parent of <pid>, read past a command name that may hold spaces
  local stat rest
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  rest="${stat##*) }"; rest="${rest#* }"
  echo "${rest%% *}"
}

# Processes whose environment holds exactly <name=value>, as "pid command
# line" lines: what a session started, also through its bus. This shell and
# its subshells are left out; the search itself runs without the variable.
rig_processes_with() {
  local me
  me="$(cat /proc/$$/comm)"
  (
    unset "${1%%=*}"
    for environ in /proc/[0-9]*/environ; do
      pid="${environ#/proc/}"; pid="${pid%/environ}"
      grep -qzxF "$1" "$environ" 2>/dev/null || continue
      up="$pid"
      while [ "$up" != $$ ] && [ "$(cat "/proc/$up/comm" 2>/dev/null)" = "$me" ]; do
        up="$(rig_parent "$up")" || break
      done
      [ "$up" != $$ ] || continue
      echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
  )
}

# The accessibility bus of this session, started here: started on demand by
# the session bus it would not see the session's display and runtime folder
# and would put its socket at ~/.cache/at-spi/bus, where a session beside
# this one replaces it (the two sessions' applications then meet on one bus).
start_atspi() {
  rig_start "$1" /usr/libexec/at-spi-bus-launcher --launch-immediately
  wait_for 10 bus_has org.a11y.Bus
}

# A FUSE mount that a portal made below <folder> (the document portal mounts
# one in the runtime folder) is let go before the folder is removed.
rig_unmount_below() {
  local mounted
  mounted="$(awk -v d="$1/" 'index($2, d) == 1 { print $2 }' /proc/mounts)"
  [ -z "$mounted" ] || while read -r mountpoint; do
    fusermount -u -z "$mountpoint" 2>/dev/null || umount -l "$mountpoint" 2>/dev/null || true
  done <<<"$mounted"
}
