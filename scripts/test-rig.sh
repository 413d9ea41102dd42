#!/usr/bin/env bash
# Runs a command inside Scrivo's test rig: a private D-Bus session with an
# unlocked keyring, an X server with a window manager, and a PulseAudio server
# with a virtual microphone. Everything started here is stopped on exit, also
# on failure. Usage: scripts/test-rig.sh <command> [args...]
#
# Exported to the command:
#   DISPLAY, PULSE_SERVER, SCRIVO_TEST_MIC_FIFO (s16le 16 kHz mono raw input),
#   XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, SCRIVO_RIG_DIR,
#   and, where sway is installed, a headless Wayland compositor for the tests
#   that ask for it: SCRIVO_TEST_WAYLAND_DISPLAY (the socket's path) and
#   SCRIVO_TEST_SWAYSOCK (its IPC socket).
set -euo pipefail

if [ -z "${SCRIVO_RIG_INSIDE_DBUS:-}" ]; then
  # Re-enter under a private session bus; dbus-run-session ends it with us.
  export SCRIVO_RIG_INSIDE_DBUS=1
  exec dbus-run-session -- "$0" "$@"
fi

rig="$(mktemp -d /tmp/scrivo-rig.XXXXXX)"
chmod 700 "$rig"
export SCRIVO_RIG_DIR="$rig"
export XDG_RUNTIME_DIR="$rig/runtime" XDG_CONFIG_HOME="$rig/config" XDG_DATA_HOME="$rig/data" XDG_CACHE_HOME="$rig/cache"
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

here="$(cd "$(dirname "$0")" && pwd)"
rig_name=rig
# shellcheck source=scripts/rig-lib.sh
. "$here/rig-lib.sh"

# Scrivo processes started inside this rig (they carry its folder in their
# environment), as "pid command line" lines.
rig_scrivos() {
  local line
  rig_processes_with "SCRIVO_RIG_DIR=$rig" | while read -r line; do
    [ "$(cat "/proc/${line%% *}/comm" 2>/dev/null)" = scrivo ] && echo "$line"
  done
  return 0
}
cleanup() {
  local status=$?
  rig_stop_all
  # Nothing of Scrivo may outlive the tests and the servers they ran on.
  # Clipboard keepers get a moment to notice that their display went away.
  local survivors=""
  local deadline=$((SECONDS + 10))
  while survivors="$(rig_scrivos)"; [ -n "$survivors" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  if [ -n "$survivors" ]; then
    echo "rig: Scrivo processes outlived the tests and their display servers:" >&2
    echo "$survivors" | sed 's/^/rig:   /' >&2
    echo "$survivors" | while read -r pid _; do kill "$pid" 2>/dev/null || true; done
    # Keepers end with their display too: any survivor is a fault.
    if [ "$status" = 0 ]; then status=1; fi
  fi
  rig_unmount_below "$rig"
  rm -rf "$rig" ${sway_dir:+"$sway_dir"}
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_keyring() {
  printf '%s' "scrivo-test-keyring" | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$rig/keyring.log" 2>&1 &
  rig_pids+=($!)
  wait_for 10 bus_has org.freedesktop.secrets
}

start_x() {
  mkfifo "$rig/display.fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$rig/display.fifo" 2>"$rig/xvfb.log" &
  rig_pids+=($!)
  local display
  read -r display <"$rig/display.fifo"
  export DISPLAY=":$display"
  rig_start "$rig/openbox.log" openbox --sm-disable
  wait_for 5 xprop -root _NET_SUPPORTING_WM_CHECK
  # A system tray (XEmbed) in the top right corner, as desktop panels offer.
  trayer --edge top --align right --widthtype pixel --width 160 --height 24 --transparent false \
    --tint 0x303030 --SetDockType true --SetPartialStrut true >"$rig/trayer.log" 2>&1 &
  rig_pids+=($!)
  wait_for 5 sh -c 'xprop -root _NET_SUPPORTED >/dev/null && xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"'
}

start_pulse() {
  local dir="$rig/pulse"
  mkdir -p "$dir"
  cat >"$dir/default.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
load-module module-null-sink sink_name=nullsink
load-module module-pipe-source source_name=virtmic file=$dir/mic.fifo format=s16le rate=16000 channels=1
set-default-sink nullsink
set-default-source virtmic
PA
  HOME="$rig" pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --use-pid-file=no \
    --disallow-exit -n -F "$dir/default.pa" >"$dir/pulse.log" 2>&1 &
  rig_pids+=($!)
  export PULSE_SERVER="unix:$dir/native" SCRIVO_TEST_MIC_FIFO="$dir/mic.fifo"
  wait_for 10 pactl info
}

# sway refuses to run as root: it runs as a user made for the tests.
start_sway() {
  command -v sway >/dev/null || return 0
  local user run_as=()
  if [ "$(id -u)" = 0 ]; then
    user=scrivo-sway
    id "$user" >/dev/null 2>&1 || useradd -M -s /usr/sbin/nologin "$user"
    run_as=(setpriv --reuid="$user" --regid="$user" --init-groups)
  else
    user=$(id -un)
  fi
  sway_dir="$(mktemp -d /tmp/scrivo-sway.XXXXXX)"
  chown "$user" "$sway_dir"
  chmod 700 "$sway_dir"
  printf 'output HEADLESS-1 resolution 1280x800\nfocus_follows_mouse no\nxwayland disable\n' >"$sway_dir/config"
  chmod 644 "$sway_dir/config"
  "${run_as[@]}" env -i PATH="$PATH" XDG_RUNTIME_DIR="$sway_dir" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$sway_dir/config" >"$rig/sway.log" 2>&1 &
  rig_pids+=($!)
  wait_for 10 sh -c "ls '$sway_dir'/sway-ipc.*.sock && test -S '$sway_dir/wayland-1'"
  export SCRIVO_TEST_WAYLAND_DISPLAY="$sway_dir/wayland-1"
  SCRIVO_TEST_SWAYSOCK="$(ls "$sway_dir"/sway-ipc.*.sock)"
  export SCRIVO_TEST_SWAYSOCK
}

sway_dir=""
start_keyring
start_x
start_atspi "$rig/atspi.log"
start_pulse
start_sway

"$@"
