#!/usr/bin/env bash
# Runs a test program in the same surroundings on every machine, whatever
# its user has installed or set: a home of its own, made for the run and
# removed afterwards (settings, data, caches, trash, runtime and temporary
# folders inside), a working folder of its own in that home (whatever
# folder the caller is in, a checkout or a build, gets nothing: a test
# that leaves anything in its working folder fails, naming it), the
# C.UTF-8 locale, UTC, Debian's program folders only,
# no desktop session, and only the fonts the fontconfig file lists. The
# session bus's address names a socket that is not there, so whatever asks
# for the bus (the accessibility bridge, the web engine) is refused at once:
# with no address at all, the bus library would start a bus itself, forking
# from a threaded program, which can hang it on a busy machine. Recovery
# copies never leave the test's folders for the machine's shared temporary
# folders: a test that wants folders for them names its own.
# Of the caller's environment only the variables a test is given (ctest's
# ENVIRONMENT), the sanitizers' options and the folders where tests leave
# pictures pass through, and the seed and length of the run of cases made by
# chance.
#
#   tests/test_environment.sh FONTCONFIG_FILE PROGRAM [ARGUMENT...]
set -uo pipefail
fonts=$1
shift

# In /tmp rather than the build folder: the runtime folder holds sockets,
# whose paths may not be long.
home=$(mktemp -d /tmp/diduduv-test.XXXXXX) || exit 1
cleanup() {
  # A test that failed half-way may leave a folder it made unwritable.
  chattr -R -i "$home" >/dev/null 2>&1
  chmod -R u+rwx "$home" >/dev/null 2>&1
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run" "$home/tmp" "$home/work"

given=()
while IFS= read -r name; do
  case $name in
    QT_QPA_PLATFORM | QTWEBENGINE_* | QTEST_* | ASAN_OPTIONS | LSAN_OPTIONS | UBSAN_OPTIONS | TSAN_OPTIONS | \
      DIDUDUV_SCREENSHOT_DIR | DIDUDUV_SCREENSHOTS | DIDUDUV_PICTURES | TEXTVIEW_SCREENSHOTS | EDITOR_FLOW_SCREENSHOTS | \
      DIDUDUV_TEXT_ROADS_*)
      given+=("$name=${!name}") ;;
  esac
done < <(compgen -e)

# The fontconfig file and the program as the caller named them, from the
# caller's folder.
[[ $fonts == /* ]] || fonts=$PWD/$fonts
[[ $1 == /* || $1 != */* ]] || set -- "$PWD/$1" "${@:2}"
cd "$home/work" || exit 1
env -i "${given[@]}" \
  PATH=/usr/bin:/bin:/usr/sbin:/sbin \
  HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" \
  XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=/etc/xdg \
  LANG=C.UTF-8 TZ=UTC \
  DIDUDUV_RECOVERY_FALLBACKS= \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-session-bus" \
  FONTCONFIG_FILE="$fonts" \
  "$@"
status=$?
left=$(ls -A "$home/work")
if [ -n "$left" ]; then
  echo "test_environment: the test left this in its working folder:" $left >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
