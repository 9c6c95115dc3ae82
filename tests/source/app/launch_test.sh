#!/usr/bin/env bash
# Starts the program with its settings and documents in a temporary folder,
# waits for its first launch to have prepared them and revealed the sample,
# and checks that it keeps running.
set -euo pipefail
program=$1
home=$(mktemp -d)
pid=
# SIGTERM quits the program as a logout does, saving what it keeps first:
# its folder goes once it has ended.
stop() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$home"
}
trap stop EXIT

mkdir -m 700 "$home/run"
# No session bus: an address where none listens refuses the program at once.
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" DIDUDUV_DOCUMENTS_DIR="$home/Documents/Diduduv" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-session-bus" "$program" &
pid=$!

settings="$home/config/Diduduv/Diduduv.ini"
prepared() {
  for name in "Markdown Plugin Examples.md" "Shortcuts.md" "Markdown Basics.md"; do
    [ -s "$home/Documents/Diduduv/$name" ] || return 1
  done
  grep -q '^app_version_pref_key=' "$settings" 2>/dev/null || return 1
  # The sample was revealed in the first window, which happens once.
  ! grep -q '^kRevealDefaultDocPrefKey=' "$settings"
}
# Generous: a busy machine running the sanitizers' build takes its time.
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  prepared && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  pid=
  echo "the program ended by itself (status $status) instead of running until stopped" >&2
  exit 1
fi
prepared || { echo "the first launch did not prepare the settings and documents, or reveal the sample" >&2; exit 1; }
echo "launch ok"
