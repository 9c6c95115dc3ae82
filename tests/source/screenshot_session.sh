# Shared by the screenshot scripts (sourced, not run).

# Runs a command on a virtual X display of its own (see the script).
x_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/x_display.sh"

# A private home for the program under test in a temporary folder, removed
# on exit: its settings, data, runtime files and documents stay out of the
# user's, and it draws on the X display it is given rather than offscreen.
# No session bus answers it (an address where none listens: refused at
# once, rather than a bus started from inside the program). Sets `work` to
# that folder.
begin_screenshot_session() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -m 700 "$work/run"
  export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/data" DIDUDUV_DOCUMENTS_DIR="$work/Documents/Diduduv" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-session-bus"
  unset QT_QPA_PLATFORM
}

# How long a screenshot waits for its window and for the picture to settle:
# a busy machine running the sanitizers' build takes its time.
screenshot_wait=120

# Runs an X query (xdotool, xwininfo, import) into the file, again while it
# fails: a window that goes away while the query walks the windows (a
# tooltip, a window being replaced) fails it with BadWindow, which says
# nothing of the window looked for. False once the wait is over.
x_query() {
  local output=$1 deadline=$((SECONDS + screenshot_wait))
  shift
  until "$@" > "$output" 2> /dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# On an X display: waits for a shown window whose title matches the
# pattern, then grabs the screen into the PNG until the picture holds more
# than a blank screen and is the same twice in a row (a loaded machine maps
# a window before it paints it). False when no such window comes, or the
# picture does not settle, within the wait.
shoot_window() {
  local pattern=$1 png=$2 previous="$2.previous.rgb" current="$2.current.rgb" status=1
  local deadline=$((SECONDS + screenshot_wait))
  x_query /dev/null xdotool search --onlyvisible --name "$pattern" || return 1
  rm -f "$previous"
  while [ "$SECONDS" -lt "$deadline" ]; do
    if import -window root "$png" 2> /dev/null && convert "$png" "rgb:$current"; then
      if [ "$(identify -format %k "$png")" -gt 16 ] && cmp -s "$previous" "$current"; then
        status=0
        break
      fi
      mv "$current" "$previous"
    else
      sleep 0.2
    fi
  done
  rm -f "$previous" "$current"
  return "$status"
}
