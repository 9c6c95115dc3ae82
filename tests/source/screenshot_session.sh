# Shared by the screenshot scripts (sourced, not run).

# A private home for the program under test in a temporary folder, removed
# on exit: its settings, data, runtime files and documents stay out of the
# user's, and it draws on the X display it is given rather than offscreen.
# Sets `work` to that folder.
begin_screenshot_session() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -m 700 "$work/run"
  export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/data" DIDUDUV_DOCUMENTS_DIR="$work/Documents/Diduduv"
  unset QT_QPA_PLATFORM
}

# On an X display: waits for a shown window whose title matches the
# pattern, then grabs the screen into the PNG until the picture holds more
# than a blank screen and is the same twice in a row (a loaded machine maps
# a window before it paints it). False when no such window comes in 15
# seconds or the picture never settles.
shoot_window() {
  local pattern=$1 png=$2 previous="$2.previous.rgb" current="$2.current.rgb" status=1
  timeout 15 xdotool search --sync --onlyvisible --name "$pattern" > /dev/null || return 1
  rm -f "$previous"
  for _ in $(seq 1 100); do
    import -window root "$png"
    convert "$png" "rgb:$current"
    if [ "$(identify -format %k "$png")" -gt 16 ] && cmp -s "$previous" "$current"; then
      status=0
      break
    fi
    mv "$current" "$previous"
  done
  rm -f "$previous" "$current"
  return "$status"
}
