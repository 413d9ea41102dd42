#!/usr/bin/env bash
# Runs a command inside a headless desktop session of KDE (kwin_wayland) or
# GNOME (mutter), each with XWayland, the desktop's own portal backend and
# the real xdg-desktop-portal, on a private session bus. Run it inside the
# test rig (scripts/test-rig.sh): its sound server and runtime folder serve.
# Everything started here ends with the command.
#
#   scripts/desktop-session.sh kde|gnome <command> [args...]
#
# Exported to the command: WAYLAND_DISPLAY, DISPLAY (XWayland), XAUTHORITY
# where the compositor made one, XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE,
# SCRIVO_TEST_DESKTOP (kde or gnome). Exits 77 (skipped) where the desktop is
# not installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
desktop="${1:?kde or gnome}"
shift

case "$desktop" in
  kde)
    for need in /usr/bin/kwin_wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde; do
      [ -x "$need" ] || { echo "desktop-session: $need is not installed" >&2; exit 77; }
    done ;;
  gnome)
    for need in /usr/bin/mutter /usr/libexec/xdg-desktop-portal-gnome /usr/bin/Xwayland; do
      [ -x "$need" ] || { echo "desktop-session: $need is not installed" >&2; exit 77; }
    done ;;
  *) echo "desktop-session: kde or gnome, not $desktop" >&2; exit 2 ;;
esac

if [ -z "${SCRIVO_DESKTOP_INSIDE_DBUS:-}" ]; then
  export SCRIVO_DESKTOP_INSIDE_DBUS=1
  exec dbus-run-session -- "$0" "$desktop" "$@"
fi

# Stage 2, on the private bus: the compositor, which runs stage 3 as its
# session program with WAYLAND_DISPLAY and DISPLAY set.
if [ -z "${SCRIVO_DESKTOP_INSIDE_COMPOSITOR:-}" ]; then
  dir="$(mktemp -d /tmp/scrivo-desktop.XXXXXX)"
  chmod 700 "$dir"
  trap 'rm -rf "$dir"' EXIT
  mkdir -m 700 "$dir/runtime"
  mkdir -p "$dir/portals" /tmp/.X11-unix
  chmod 1777 /tmp/.X11-unix
  export XDG_RUNTIME_DIR="$dir/runtime" SCRIVO_DESKTOP_DIR="$dir" SCRIVO_DESKTOP_INSIDE_COMPOSITOR=1
  export XDG_SESSION_TYPE=wayland
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM
  # The frontend must see only this desktop's backend.
  export XDG_DESKTOP_PORTAL_DIR="$dir/portals"
  # The command's output goes where ours goes (mutter closes other
  # descriptors: the command opens ours by their /proc names); the
  # compositor's goes to its log.
  exec 3>&1 4>&2
  export SCRIVO_DESKTOP_OUTPUT="/proc/$$/fd"
  status=0
  if [ "$desktop" = kde ]; then
    export XDG_CURRENT_DESKTOP=KDE
    cp /usr/share/xdg-desktop-portal/portals/kde.portal "$dir/portals/"
    # The installed kwin_wayland carries a file capability that exec refuses
    # in a container; a copy has none.
    cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
    "$dir/kwin_wayland" --virtual --xwayland --socket scrivo-kde --width 1280 --height 800 --no-lockscreen \
      --exit-with-session "$0 $desktop $*" >"$dir/compositor.log" 2>&1 || status=$?
  else
    export XDG_CURRENT_DESKTOP=GNOME
    cp /usr/share/xdg-desktop-portal/portals/gnome.portal "$dir/portals/"
    mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display scrivo-gnome \
      -- "$0" "$desktop" "$@" >"$dir/compositor.log" 2>&1 || status=$?
  fi
  if [ "$status" != 0 ] && [ "$status" != 77 ]; then
    echo "desktop-session: $desktop ended with $status; its log:" >&2
    grep -v '^$' "$dir/compositor.log" | tail -n 40 >&2 || true
  fi
  exit "$status"
fi

# Stage 3, inside the compositor.
exec 1>>"$SCRIVO_DESKTOP_OUTPUT/3" 2>>"$SCRIVO_DESKTOP_OUTPUT/4"
dir="$SCRIVO_DESKTOP_DIR"
pids=()
cleanup() {
  local status=$?
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() { # wait_for <seconds> <command...>
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "desktop-session: timed out waiting for: $*" >&2; return 1; }
    sleep 0.05
  done
}
bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

export SCRIVO_TEST_DESKTOP="$desktop"
# The accessibility bus of this session (started on demand it would put its
# socket where a session beside this one finds it).
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/atspi.log" 2>&1 &
pids+=($!)
wait_for 10 bus_has org.a11y.Bus
if [ "$desktop" = kde ]; then
  QT_QPA_PLATFORM=wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde >"$dir/backend.log" 2>&1 &
  pids+=($!)
  wait_for 30 bus_has org.freedesktop.impl.portal.desktop.kde
else
  # Headless mutter's seat has no keyboard until a remote-desktop session
  # has pressed a key; the helper keeps its session open.
  /usr/bin/python3 "$here/../tests/desktops/gnome-seat-keyboard.py" "$dir/seat.ready" >"$dir/seat.log" 2>&1 &
  pids+=($!)
  wait_for 30 test -e "$dir/seat.ready"
  # XWayland starts when the first X client connects; the display it serves is in the environment.
  GTK_A11Y=atspi /usr/libexec/xdg-desktop-portal-gnome >"$dir/backend.log" 2>&1 &
  pids+=($!)
  wait_for 30 bus_has org.freedesktop.impl.portal.desktop.gnome
fi
/usr/libexec/xdg-desktop-portal --replace >"$dir/frontend.log" 2>&1 &
pids+=($!)
wait_for 30 bus_has org.freedesktop.portal.Desktop

"$@"
