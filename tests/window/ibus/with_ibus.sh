#!/usr/bin/env bash
# Runs a test program on an X display, a D-Bus session and an IBus daemon with chewing of its
# own, in a home of its own; all of them end with it, also when it fails or hangs.
#   with_ibus.sh PROGRAM [ARGS...]
set -uo pipefail

if [ "${1:-}" != --inside ]; then
  for tool in Xvfb dbus-run-session ibus-daemon ibus gdbus setsid timeout; do
    if ! command -v "$tool" >/dev/null; then
      echo "with_ibus: $tool is missing (scripts/install-deps installs it)" >&2
      exit 1
    fi
  done
  if [ ! -e /usr/share/ibus/component/chewing.xml ]; then
    echo "with_ibus: ibus-chewing is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
  work=$(mktemp -d)
  xvfb=
  cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "with_ibus: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  export XDG_RUNTIME_DIR="$work/run" GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset IBUS_ADDRESS IBUS_ADDRESS_FILE DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
  status=0
  timeout -k 5 170 dbus-run-session -- "$0" --inside "$@" || status=$?
  exit "$status"
fi
shift

# Inside the session. The daemon leads a process group of its own, with the engines it starts.
setsid ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none \
  >"$XDG_CACHE_HOME/ibus-daemon.log" 2>&1 &
daemon=$!
trap 'kill -TERM -- "-$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null' EXIT
ibus_call() {
  timeout 5 gdbus call --address "$address" --dest org.freedesktop.IBus \
    --object-path /org/freedesktop/IBus --method "$@" >/dev/null 2>&1
}
address=
for _ in $(seq 100); do
  address=$(sed -n 's/^IBUS_ADDRESS=//p' "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | head -n1)
  [ -n "$address" ] && ibus_call org.freedesktop.IBus.Ping "<''>" && break
  address=
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "with_ibus: the IBus daemon did not come up; its log:" >&2
  cat "$XDG_CACHE_HOME/ibus-daemon.log" >&2
  exit 1
fi
# The user's keyboard before the program starts: a British one.
if ! ibus_call org.freedesktop.IBus.SetGlobalEngine xkb:gb::eng; then
  echo "with_ibus: the IBus daemon refused the keyboard engine" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb QT_IM_MODULE=ibus timeout -k 5 120 "$@"
