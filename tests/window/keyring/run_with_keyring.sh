#!/usr/bin/env bash
# Runs a test program on a D-Bus session of its own with a real Secret Service: gnome-keyring's
# daemon, its login keyring made and unlocked with a password of its own, in a home of its own.
# Both end with the program (the daemon leaves with the session's bus), also when it hangs.
#   run_with_keyring.sh PROGRAM [ARGS...]
set -uo pipefail

if [ "${1:-}" != --inside ]; then
  for tool in dbus-run-session gnome-keyring-daemon timeout; do
    if ! command -v "$tool" >/dev/null; then
      echo "run_with_keyring: $tool is missing (scripts/install-deps installs it)" >&2
      exit 1
    fi
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
  status=0
  timeout -k 5 170 dbus-run-session -- "$0" --inside "$@" || status=$?
  exit "$status"
fi
shift

if ! head -c 12 /dev/urandom | base64 | tr -d '\n' |
  gnome-keyring-daemon --unlock --components=secrets >"$XDG_CACHE_HOME/keyring.env"; then
  echo "run_with_keyring: gnome-keyring-daemon did not start" >&2
  exit 1
fi
timeout -k 5 120 "$@"
