#!/usr/bin/env bash
# with-display.sh CMD...: runs CMD on a private virtual X display, inside a private
# D-Bus session, and where the system allows it in a network namespace whose only
# interface is loopback, so that no test can reach anything but this machine.
# HOME and the XDG folders point into a fresh temporary folder, removed at the end.
set -euo pipefail
(($#)) || { echo "usage: $0 command [args...]" >&2; exit 2; }

work=$(mktemp -d -t quillora-display.XXXXXX)
xvfb_pid=
command_pid=
cleanup() {
  # Whatever the command left behind shares its process group.
  [[ -n $command_pid ]] && kill -TERM -- "-$command_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb stays in the machine's network namespace, where it sees every other
# display and so picks a free number; clients reach it through its socket file.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r -t 30 display <"$work/display" || true
if [[ -z $display ]]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

mkdir -m 700 "$work/home" "$work/run"
export DISPLAY=":$display" GDK_BACKEND=x11 HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# A session bus with no service directories: nothing is started behind the tests' back.
source "$(dirname "$0")/private-bus.sh"
bus_config=$(write_private_bus_config "$work")
session=(dbus-run-session --config-file="$bus_config" --)

# As root a network namespace is enough; others need a user namespace around it.
namespace=(unshare --net)
[[ $(id -u) -eq 0 ]] || namespace=(unshare --map-root-user --net)
if command -v ip >/dev/null && "${namespace[@]}" ip link set lo up 2>/dev/null; then
  export QUILLORA_LOOPBACK_ONLY=1
  run=("${namespace[@]}" -- bash -c 'ip link set lo up && exec "$@"' with-display "${session[@]}" "$@")
else
  echo "with-display: cannot make a private network namespace here; running with the machine's network" >&2
  run=("${session[@]}" "$@")
fi

set +e
set -m  # the command gets a process group of its own
"${run[@]}" 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2) &
command_pid=$!
set +m
wait "$command_pid"
status=$?
set -e
exit "$status"
