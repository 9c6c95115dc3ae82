#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: an Xvfb server that picks
# a free display number itself (-displayfd), so that any number of tests and
# suites can start at one moment without two taking the same number, with a
# cookie of its own that only this command's clients hold. Waits until the
# server answers, optionally starts a window manager and waits until it has
# taken the screen, runs the command with DISPLAY and XAUTHORITY set (its Qt
# windows drawing without the machine's OpenGL driver), and stops the server
# afterwards. When the server cannot start or never
# answers, fails with the server's own message.
#
#   tests/x_display.sh [--screen WxHxD] [--window-manager] COMMAND [ARGUMENT...]
#
# The command's status is the script's status.
set -uo pipefail

screen=1280x800x24
window_manager=
while [ $# -gt 0 ]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --window-manager) window_manager=openbox; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "x_display: no command given" >&2; exit 2; }

# A busy machine running the sanitizers' builds takes its time to start a
# server; an answer is waited for, never assumed after a pause.
wait_seconds=120

folder=$(mktemp -d "${TMPDIR:-/tmp}/x-display.XXXXXX") || exit 1
server=
manager=
stop() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# An authority entry that holds for any display number and any host
# (family "wild", no address, no number): the number is not known before the
# server has picked it, and the same file serves the server and its clients.
cookie_name=MIT-MAGIC-COOKIE-1
{
  printf '\377\377\000\000\000\000\000\022%s\000\020' "$cookie_name"
  head -c 16 /dev/urandom
} > "$folder/authority"
chmod 600 "$folder/authority"

# The server writes its display number, followed by a line end, to the
# descriptor once it accepts connections.
Xvfb -displayfd 3 -auth "$folder/authority" -nolisten tcp -noreset -screen 0 "$screen" \
  3> "$folder/number" > "$folder/server.log" 2>&1 &
server=$!

fail() {
  echo "x_display: $1" >&2
  sed 's/^/Xvfb: /' "$folder/server.log" >&2
  exit 1
}

deadline=$((SECONDS + wait_seconds))
until grep -q '^[0-9][0-9]*$' "$folder/number" 2>/dev/null; do
  kill -0 "$server" 2>/dev/null || { wait "$server"; server=; fail "the X server could not start"; }
  [ "$SECONDS" -lt "$deadline" ] || fail "the X server named no display within $wait_seconds s"
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$folder/number")" XAUTHORITY="$folder/authority"

until xdpyinfo > /dev/null 2>&1; do
  kill -0 "$server" 2>/dev/null || { wait "$server"; server=; fail "the X server ended before it answered on $DISPLAY"; }
  [ "$SECONDS" -lt "$deadline" ] || fail "the X server did not answer on $DISPLAY within $wait_seconds s"
  sleep 0.1
done

if [ -n "$window_manager" ]; then
  # A session of its own: no user's configuration, no autostart.
  mkdir -p "$folder/wm-config/openbox"
  XDG_CONFIG_HOME="$folder/wm-config" "$window_manager" --sm-disable > "$folder/manager.log" 2>&1 &
  manager=$!
  # A window manager that runs sets the root's supporting-check property.
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$manager" 2>/dev/null; then
      sed 's/^/openbox: /' "$folder/manager.log" >&2
      wait "$manager"; manager=
      fail "the window manager ended before it took the screen"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the window manager did not take the screen within $wait_seconds s"
    sleep 0.1
  done
fi

# The display's OpenGL is the machine's driver, which Qt would load for its
# windows and unload at their end, leaving allocations of its own that no
# program on the display can free and no leak check can name (the library
# is gone by then). Widgets draw without it, and the web engine draws in
# software (--disable-gpu): no test depends on the machine's driver.
QT_XCB_GL_INTEGRATION=none QT_QUICK_BACKEND=software "$@"
status=$?
exit "$status"
