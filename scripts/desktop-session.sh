#!/usr/bin/env bash
# Runs a command inside a headless desktop session of KDE (kwin_wayland) or
# GNOME (mutter), each with XWayland, the desktop's own portal backend and
# the real xdg-desktop-portal, on a private session bus. Run it inside the
# test rig (scripts/test-rig.sh): its sound server serves. Everything started
# here ends with the command, also what the session bus started on demand;
# what had to be killed is named.
#
#   scripts/desktop-session.sh kde|gnome <command> [args...]
#
# Exported to the command: WAYLAND_DISPLAY, DISPLAY (XWayland), XAUTHORITY
# where the compositor made one, XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE,
# SCRIVO_TEST_DESKTOP (kde or gnome). Exits 77 (skipped) where the desktop is
# not installed. The command gets SCRIVO_DESKTOP_LIMIT seconds (default 480,
# below ctest's limit): past that the session names what is still running,
# shows its servers' logs and ends.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
rig_name=desktop-session
# shellcheck source=scripts/rig-lib.sh
. "$here/rig-lib.sh"
desktop="${1:?kde or gnome}"
shift

case "$desktop" in
  kde)
    for need in /usr/bin/kwin_wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde; do
      [ -x "$need" ] || { rig_say "$need is not installed"; exit 77; }
    done ;;
  gnome)
    for need in /usr/bin/mutter /usr/libexec/xdg-desktop-portal-gnome /usr/bin/Xwayland; do
      [ -x "$need" ] || { rig_say "$need is not installed"; exit 77; }
    done ;;
  *) rig_say "kde or gnome, not $desktop"; exit 2 ;;
esac

# Stage 1: the session's folder and its private session bus. The bus starts
# services on demand (the document and permission portals, KDE's daemons)
# with its own environment: the folders are set before it, so that these
# mount, write and cache in the session's folder, not in the rig's where the
# rig's own portals and the other suites are. Whatever carries this
# session's mark is ended here once the bus has gone, so that nothing holds
# the caller's output open.
if [ -z "${SCRIVO_DESKTOP_SESSION:-}" ]; then
  export SCRIVO_DESKTOP_SESSION="$desktop-$$-$RANDOM"
  dir="$(mktemp -d /tmp/scrivo-desktop.XXXXXX)"
  chmod 700 "$dir"
  mkdir -m 700 "$dir/runtime" "$dir/config" "$dir/data" "$dir/cache"
  mkdir "$dir/portals"
  export XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
  export SCRIVO_DESKTOP_DIR="$dir"
  # Nor may they reach the rig's displays: KDE's daemons started by the bus
  # (kglobalaccel binding the portal's shortcuts) would otherwise open the
  # rig's X server and take keys and focus from the X11 suites beside this one.
  unset DISPLAY XAUTHORITY WAYLAND_DISPLAY SWAYSOCK
  # The portal frontend, also one the bus starts, sees only this desktop's backend.
  export XDG_DESKTOP_PORTAL_DIR="$dir/portals"
  if [ "$desktop" = kde ]; then
    export XDG_CURRENT_DESKTOP=KDE
    cp /usr/share/xdg-desktop-portal/portals/kde.portal "$dir/portals/"
  else
    export XDG_CURRENT_DESKTOP=GNOME
    cp /usr/share/xdg-desktop-portal/portals/gnome.portal "$dir/portals/"
  fi
  status=0
  dbus-run-session -- "$0" "$desktop" "$@" || status=$?
  deadline=$((SECONDS + 5))
  while left="$(rig_processes_with "SCRIVO_DESKTOP_SESSION=$SCRIVO_DESKTOP_SESSION")"; [ -n "$left" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      rig_say "still running 5 s after the $desktop session ended, so stopped:"
      echo "$left" | sed "s/^/$rig_name:   /" >&2
      # shellcheck disable=SC2046
      rig_stop 5 $(echo "$left" | cut -d' ' -f1)
      break
    fi
    sleep 0.1
  done
  rig_unmount_below "$dir"
  rm -rf "$dir"
  exit "$status"
fi

# Stage 2, on the private bus: the compositor, which runs stage 3 as its
# session program with WAYLAND_DISPLAY and DISPLAY set.
if [ -z "${SCRIVO_DESKTOP_INSIDE_COMPOSITOR:-}" ]; then
  dir="$SCRIVO_DESKTOP_DIR"
  mkdir -p /tmp/.X11-unix
  chmod 1777 /tmp/.X11-unix
  export SCRIVO_DESKTOP_INSIDE_COMPOSITOR=1
  export XDG_SESSION_TYPE=wayland
  unset QT_QPA_PLATFORM
  # The command's output goes where ours goes (mutter closes other
  # descriptors: the command opens ours by their /proc names); the
  # compositor's goes to its log.
  exec 3>&1 4>&2
  export SCRIVO_DESKTOP_OUTPUT="/proc/$$/fd"
  # The command reaches stage 3 word for word (kwin splits its session
  # program's command line at spaces).
  printf '%q ' "$@" >"$dir/command"
  if [ "$desktop" = kde ]; then
    # The installed kwin_wayland carries a file capability that exec refuses
    # in a container; a copy has none.
    cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
    compositor=("$dir/kwin_wayland" --virtual --xwayland --socket scrivo-kde --width 1280 --height 800 --no-lockscreen
                --exit-with-session "$0 $desktop")
  else
    compositor=(mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display scrivo-gnome -- "$0" "$desktop")
  fi
  "${compositor[@]}" >"$dir/compositor.log" 2>&1 &
  compositor_pid=$!
  # The compositor ends with its session program; one that stays is stopped.
  while kill -0 "$compositor_pid" 2>/dev/null; do
    if [ -e "$dir/session.ended" ] && [ $(($(date +%s) - $(stat -c %Y "$dir/session.ended"))) -ge 20 ]; then
      rig_say "${compositor[0]##*/} did not end within 20 s of its session; stopping it"
      rig_stop 10 "$compositor_pid"
      break
    fi
    sleep 0.2
  done
  status=0
  wait "$compositor_pid" || status=$?
  # The session program's own status, where it could write it.
  [ ! -s "$dir/session.ended" ] || status="$(cat "$dir/session.ended")"
  if [ "$status" != 0 ] && [ "$status" != 77 ]; then
    rig_say "$desktop ended with $status; its log:"
    grep -v '^$' "$dir/compositor.log" | tail -n 40 >&2 || true
  fi
  exit "$status"
fi

# Stage 3, inside the compositor.
exec 1>>"$SCRIVO_DESKTOP_OUTPUT/3" 2>>"$SCRIVO_DESKTOP_OUTPUT/4"
dir="$SCRIVO_DESKTOP_DIR"
eval "set -- $(cat "$dir/command")"
command_pid=""
cleanup() {
  local status=$?
  [ -z "$command_pid" ] || rig_stop 10 "$command_pid"
  rig_stop_all
  echo "$status" >"$dir/session.ended"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# What a stuck session was doing: its processes and its servers' last words.
report_stuck() {
  rig_say "the command ran longer than $1 s; the session's processes:"
  rig_processes_with "SCRIVO_DESKTOP_SESSION=$SCRIVO_DESKTOP_SESSION" | sed "s/^/$rig_name:   /" >&2
  local log
  for log in "$dir"/*.log; do
    rig_say "the last lines of ${log##*/}:"
    grep -v '^$' "$log" | tail -n 15 | sed "s/^/$rig_name:   /" >&2 || true
  done
}

export SCRIVO_TEST_DESKTOP="$desktop"
start_atspi "$dir/atspi.log"
if [ "$desktop" = kde ]; then
  QT_QPA_PLATFORM=wayland rig_start "$dir/backend.log" /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
  wait_for 120 bus_has org.freedesktop.impl.portal.desktop.kde
else
  # Headless mutter's seat has no keyboard until a remote-desktop session
  # has pressed a key; the helper keeps its session open.
  rig_start "$dir/seat.log" /usr/bin/python3 "$here/../tests/desktops/gnome-seat-keyboard.py" "$dir/seat.ready"
  wait_for 120 test -e "$dir/seat.ready"
  # XWayland starts when the first X client connects; the display it serves is in the environment.
  GTK_A11Y=atspi rig_start "$dir/backend.log" /usr/libexec/xdg-desktop-portal-gnome
  wait_for 120 bus_has org.freedesktop.impl.portal.desktop.gnome
fi
rig_start "$dir/frontend.log" /usr/libexec/xdg-desktop-portal --replace
wait_for 120 bus_has org.freedesktop.portal.Desktop

limit="${SCRIVO_DESKTOP_LIMIT:-480}"
"$@" &
command_pid=$!
deadline=$((SECONDS + limit))
while kill -0 "$command_pid" 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    report_stuck "$limit"
    rig_stop 10 "$command_pid"
    command_pid=""
    exit 124
  fi
  sleep 0.2
done
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
