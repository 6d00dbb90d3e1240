#!/usr/bin/env bash
# smoke.sh TEXTBOOK DATA_DIR: starts the reader in a fresh folder holding a
# copy of DATA_DIR as Data, under Xvfb, and drives it with xdotool.
set -euo pipefail
exe=$(readlink -f "$1")
data=$2

if [ -z "${SMOKE_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$data" "$work/Data"
  export SMOKE_INNER=1 SMOKE_WORK=$work
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

cd "$SMOKE_WORK"
fail() { echo "smoke: FAIL: $*" >&2; import -window root "$SMOKE_WORK/fail.png" 2>/dev/null || true; exit 1; }
find_window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

# 1. Start, then end through the Exit button: exit code 0.
"$exe" 2>"$SMOKE_WORK/stderr1" &
pid=$!
win=$(find_window 'Электронный учебник') || fail "main window did not appear"
# Exit button: left 608, width 73, top 16 below the menu bar.
xdotool mousemove --window "$win" 644 70 click 1
rc=0; timeout 60 tail --pid=$pid -f /dev/null || fail "program did not end after Exit"
wait $pid || rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc after Exit"
echo "smoke: Exit ends the program with code 0"

# 2. No helper process of the web engine: the start-up box, exit code 1.
QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess "$exe" 2>/dev/null &
pid=$!
box=$(find_window 'Application Error') || fail "no start-up failure box"
# Dismiss it as a user would, with Enter, until the program has gone.
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  xdotool windowfocus "$box" key Return 2>/dev/null || true
  sleep 0.2
done
rc=0; wait $pid || rc=$?
[ "$rc" -eq 1 ] || fail "exit code $rc after the start-up failure"
out=$(QT_QPA_PLATFORM=offscreen QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess "$exe" 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 1 ] || fail "headless start-up failure gave code $rc"
case "$out" in
  *"Application Error"*"Exception EOleSysError in module textbook at "*) ;;
  *) fail "unexpected start-up failure text: $out" ;;
esac
echo "smoke: missing engine helper gives the Application Error box and code 1"
