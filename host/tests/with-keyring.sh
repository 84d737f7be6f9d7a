#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own gnome-keyring
# daemon, whose login collection is created and unlocked with a test password.
#   with-keyring.sh [--no-secret-service] command [args...]
# --no-secret-service leaves the bus without any Secret Service, and nothing on
# it can be started on demand. HOME and the XDG folders point into a fresh
# temporary folder, removed at the end with everything that ran there.
set -euo pipefail

secret_service=${QUILLORA_KEYRING_SECRET_SERVICE:-1}
if [[ ${1:-} == --no-secret-service ]]; then
  secret_service=0
  shift
fi
(($#)) || { echo "usage: $0 [--no-secret-service] command [args...]" >&2; exit 2; }

if [[ -z ${QUILLORA_KEYRING_SESSION:-} ]]; then
  root=$(mktemp -d -t quillora-keyring.XXXXXX)
  trap 'rm -rf "$root"' EXIT
  mkdir -m 700 "$root/run" "$root/home"
  # A session bus with no service directories: nothing is activated behind the test's back.
  source "$(dirname "$0")/../../scripts/private-bus.sh"
  bus_config=$(write_private_bus_config "$root")
  export QUILLORA_KEYRING_SESSION=$root QUILLORA_KEYRING_SECRET_SERVICE=$secret_service
  export HOME=$root/home XDG_RUNTIME_DIR=$root/run
  export XDG_DATA_HOME=$root/home/data XDG_CONFIG_HOME=$root/home/config XDG_CACHE_HOME=$root/home/cache
  unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
  status=0
  dbus-run-session --config-file="$bus_config" -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2) || status=$?
  exit "$status"
fi

# Inside the session.
if ((secret_service)); then
  export QUILLORA_TEST_KEYRING_PASSWORD=quillora-test
  printf '%s' "$QUILLORA_TEST_KEYRING_PASSWORD" |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$QUILLORA_KEYRING_SESSION/keyring.log" 2>&1 &
  keyring=$!
  trap 'kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true' EXIT
  for ((tries = 0; tries < 500; tries++)); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
      break
    fi
    kill -0 "$keyring" 2>/dev/null || { cat "$QUILLORA_KEYRING_SESSION/keyring.log" >&2; exit 1; }
    sleep 0.02
  done
  ((tries < 500)) || { echo "with-keyring: the keyring did not start" >&2; exit 1; }
fi
status=0
"$@" || status=$?
exit "$status"
