#!/usr/bin/env bash
# smoke.sh TEXTBOOK DATA_DIR SEND_CLOSE_REQUEST: starts the reader in a fresh
# folder holding a copy of DATA_DIR as Data, under Xvfb, and drives it as a
# user would, with xdotool.
set -euo pipefail
exe=$(readlink -f "$1")
data=$2
send_close=$(readlink -f "$3")

. "$(dirname "$0")/in_fresh_folder.sh"
shots=${SMOKE_SHOTS:-$SMOKE_WORK}
fail() {
  echo "smoke: FAIL: $*" >&2
  import -window root "$shots/fail.png" 2>/dev/null || true
  [ -s "$SMOKE_WORK/stderr" ] && { echo "the program's last words:"; tail -n 20 "$SMOKE_WORK/stderr"; } >&2
  exit 1
}
# Polls rather than --sync: a window that goes away during the search makes xdotool fail.
find_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
wait_exit() { # pid what: sets rc to the exit code; fails after a minute
  rc=0
  timeout 60 tail --pid="$1" -f /dev/null || fail "program did not end $2"
  wait "$1" || rc=$?
}
geometry() { xdotool getwindowgeometry --shell "$1" | tr '\n' ' '; }
# Variation of the colours in a part of the screen: 0 for a plain area.
variation() { import -window root -crop "$1" +repage -colorspace gray -format '%[fx:standard_deviation]' info:; }

# 1. The title window over the main window; its button opens the
#    introduction; Exit ends the program with code 0.
"$exe" 2>"$SMOKE_WORK/stderr" &
pid=$!
splash=$(find_window '^Form2$') || fail "the title window did not appear"
main=$(find_window 'Электронный учебник') || fail "main window did not appear"
case "$(geometry "$splash")" in
  *"X=101 Y=74 WIDTH=835 HEIGHT=610"*) ;;
  *) fail "title window geometry: $(geometry "$splash")" ;;
esac
import -window root "$shots/splash.png"
# The button: 288..505 x 368..481 inside the window. One click, as a user gives it.
xdotool mousemove 497 498 click 1
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1 && fail "the button did not close the title window"
# The page view joins the main window behind the title window, which gives
# it a new native window; the one shown from here on is the reader's.
main=$(find_window 'Электронный учебник') || fail "main window gone"
# The introduction, rendered into the page area of the main window.
shown=0
for _ in $(seq 100); do
  v=$(variation 600x250+250+330)
  if awk -v v="$v" 'BEGIN { exit !(v > 0.05) }'; then shown=1; break; fi
  sleep 0.1
done
import -window root "$shots/introduction.png"
[ "$shown" = 1 ] || fail "the introduction did not appear"
main=$(find_window 'Электронный учебник') || fail "main window gone"
xdotool mousemove --window "$main" 644 70 click 1 # Exit: left 608, width 73, top 16 below the menu
wait_exit $pid "after Exit"
[ "$rc" -eq 0 ] || fail "exit code $rc after Exit"
echo "smoke: title window, introduction, Exit: code 0"

# 2. A close request to the title window ends the program with code 0.
"$exe" 2>"$SMOKE_WORK/stderr" &
pid=$!
splash=$(find_window '^Form2$') || fail "the title window did not appear (second run)"
"$send_close" "$splash"
wait_exit $pid "after closing the title window"
[ "$rc" -eq 0 ] || fail "exit code $rc after closing the title window"
echo "smoke: closing the title window ends the program: code 0"

# 3. The web engine cannot start (it starts once the title window is up):
#    no helper process, no browser module, no GL context from the driver.
#    Each gives the start-up box naming what is missing, and exit code 1.
engine_failure() { # what setting message
  env "$2" "$exe" 2>"$SMOKE_WORK/stderr" &
  pid=$!
  box=$(find_window 'Application Error') || fail "no start-up failure box ($1)"
  import -window root "$shots/startup-failure-$1.png"
  # Dismissed as a user would, with one Enter on the box in front.
  xdotool windowfocus "$box" key Return
  wait_exit $pid "after Enter on the start-up failure box ($1)"
  [ "$rc" -eq 1 ] || fail "exit code $rc after the start-up failure ($1)"
  grep -qF "$3" "$SMOKE_WORK/stderr" || fail "the failure ($1) does not say «$3»: $(tail -3 "$SMOKE_WORK/stderr")"
}
engine_failure helper QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess 'QtWebEngineProcess'
engine_failure module TEXTBOOK_BROWSER_MODULE=/nonexistent/libtextbook-browser.so \
  'Не найден модуль просмотра страниц libtextbook-browser.so (искали: /nonexistent/libtextbook-browser.so)'
engine_failure gl LIBGL_DRIVERS_PATH=/nonexistent 'Не удалось создать общий контекст OpenGL'
out=$(QT_QPA_PLATFORM=offscreen QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess "$exe" 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 1 ] || fail "headless start-up failure gave code $rc"
case "$out" in
  *"Application Error"*"Exception EOleSysError in module textbook at "*"QtWebEngineProcess"*) ;;
  *) fail "unexpected start-up failure text: $out" ;;
esac
echo "smoke: no engine helper, no browser module, no GL context: each the Application Error box naming it, code 1"

# 4. Under a Russian locale Qt's own dialogs speak Russian: Ctrl+P opens the
#    print dialog as «Печать», with its buttons translated. Where that locale
#    is not installed the C library stays in ASCII and the legacy WM_NAME
#    comes out garbled; window managers and this search read _NET_WM_NAME.
#    The main window shows the application title there, as the title window
#    (its own text Form2) does too.
find_utf8_window() { # PID NAME [NOT_TEXT]
  local w props
  for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$1" --name . 2>/dev/null); do
      props=$(xprop -id "$w" _NET_WM_NAME WM_NAME 2>/dev/null) || continue
      [ -n "${3:-}" ] && grep -q "^WM_NAME([A-Z_]*) = \"$3\"$" <<<"$props" && continue
      grep -qF "_NET_WM_NAME(UTF8_STRING) = \"$2\"" <<<"$props" && { echo "$w"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "$exe" 2>"$SMOKE_WORK/stderr" &
pid=$!
find_window '^Form2$' >/dev/null || fail "the title window did not appear (Russian run)"
xdotool mousemove 497 498 click 1
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1 || break
  sleep 0.1
done
main=$(find_utf8_window "$pid" Textbook Form2) || fail "main window did not appear (Russian run)"
xdotool windowfocus "$main" key ctrl+p
dialog=$(find_utf8_window "$pid" 'Печать') || fail "no print dialog titled «Печать» under LANG=ru_RU.UTF-8"
import -window root "$shots/print-dialog-ru.png"
xdotool windowfocus "$dialog" key Escape
kill "$pid"
wait_exit $pid "after the print dialog"
echo "smoke: Qt's print dialog in Russian under LANG=ru_RU.UTF-8"
