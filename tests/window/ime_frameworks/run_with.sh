#!/usr/bin/env bash
# Runs a test program on an X display, a D-Bus session and an input-method daemon with the
# chewing engine (注音) of its own, in a home of its own; all of them end with it, also when it
# fails or hangs. The user's keyboard before the program starts is a British one.
#   run_with.sh ibus|fcitx5 PROGRAM [ARGS...]
set -uo pipefail

framework=${1:-}
case "$framework" in
  ibus) tools="ibus-daemon ibus gdbus" engine=/usr/share/ibus/component/chewing.xml ;;
  fcitx5) tools="fcitx5 fcitx5-remote" engine=/usr/share/fcitx5/inputmethod/chewing.conf ;;
  *)
    echo "usage: run_with.sh ibus|fcitx5 PROGRAM [ARGS...]" >&2
    exit 2
    ;;
esac

if [ "${2:-}" != --inside ]; then
  for tool in Xvfb dbus-run-session setsid timeout $tools; do
    if ! command -v "$tool" >/dev/null; then
      echo "run_with: $tool is missing (scripts/install-deps installs it)" >&2
      exit 1
    fi
  done
  if [ ! -e "$engine" ]; then
    echo "run_with: the chewing engine of $framework is missing (scripts/install-deps)" >&2
    exit 1
  fi
  work=$(mktemp -d)
  xvfb=
  cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  # The server picks a free display itself: no race with other servers for a number.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "run_with: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset IBUS_ADDRESS IBUS_ADDRESS_FILE DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
  shift
  status=0
  timeout -k 5 170 dbus-run-session -- "$0" "$framework" --inside "$@" || status=$?
  exit "$status"
fi
shift 2

# Inside the session. The daemon leads a process group of its own, with what it starts.
log="$XDG_CACHE_HOME/$framework.log"
if [ "$framework" = ibus ]; then
  setsid ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none \
    >"$log" 2>&1 &
else
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=gb
DefaultIM=keyboard-gb

[Groups/0/Items/0]
Name=keyboard-gb
Layout=

[Groups/0/Items/1]
Name=chewing
Layout=

[GroupOrder]
0=Default
EOF
  setsid fcitx5 --disable=all --enable=dbus,dbusfrontend,chewing,keyboard,xcb >"$log" 2>&1 &
fi
daemon=$!
trap 'kill -TERM -- "-$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null' EXIT

ibus_call() {
  timeout 5 gdbus call --address "$address" --dest org.freedesktop.IBus \
    --object-path /org/freedesktop/IBus --method "$@" >/dev/null 2>&1
}
up=
for _ in $(seq 150); do
  if [ "$framework" = ibus ]; then
    address=$(sed -n 's/^IBUS_ADDRESS=//p' "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | head -n1)
    [ -n "$address" ] && ibus_call org.freedesktop.IBus.Ping "<''>" && up=1
  else
    # Up once the engines are loaded and the controller answers.
    grep -q "Loaded addon chewing" "$log" && timeout 5 fcitx5-remote >/dev/null 2>&1 && up=1
  fi
  [ -n "$up" ] && break
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "run_with: the $framework daemon did not come up; its log:" >&2
  cat "$log" >&2
  exit 1
fi
if [ "$framework" = ibus ] && ! ibus_call org.freedesktop.IBus.SetGlobalEngine xkb:gb::eng; then
  echo "run_with: the IBus daemon refused the keyboard engine" >&2
  exit 1
fi
module=ibus
[ "$framework" = fcitx5 ] && module=fcitx
ZULI_TEST_IME="$framework" QT_QPA_PLATFORM=xcb QT_IM_MODULE=$module timeout -k 5 120 "$@"
