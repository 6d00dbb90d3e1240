#!/usr/bin/env bash
# keyboard.sh TEXTBOOK DATA_DIR WAIT_MAPPED MODE: the real program under Xvfb
# used from the keyboard alone, MODE "bare" (no window manager) or "wm"
# (openbox): the title window's names and hints to the window manager, its
# button by Enter and by Space, Escape and Alt+F4 ending the program, and the
# toolbar reached from the page with Tab and pressed with Enter.
set -euo pipefail
exe=$(readlink -f "$1")
data=$2
wait_mapped=$(readlink -f "$3")
mode=$4

. "$(dirname "$0")/in_fresh_folder.sh"
shots=${SMOKE_SHOTS:-$SMOKE_WORK}
fail() {
  echo "keyboard[$mode]: FAIL: $*" >&2
  import -window root "$shots/keyboard-fail-$mode.png" 2>/dev/null || true
  [ -s "$SMOKE_WORK/stderr" ] && { echo "the program's last words:"; tail -n 20 "$SMOKE_WORK/stderr"; } >&2
  exit 1
}
say() { echo "keyboard[$mode]: $*"; }
if [ "$mode" = wm ]; then
  openbox >/dev/null 2>&1 &
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
fi

# A condition given as one string, evaluated afresh on every try.
until_long() { for _ in $(seq 400); do eval "$*" && return 0; sleep 0.05; done; return 1; }
gone() { ! "$wait_mapped" "$1" 0 >/dev/null; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
pid=
wait_exit() { # what: sets rc; fails when the program does not end in time
  rc=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "program did not end $1"
  wait "$pid" || rc=$?
}
# Starts the program and waits until the title window has the keyboard; sets pid and splash.
start() {
  "$exe" 2>>"$SMOKE_WORK/stderr" &
  pid=$!
  splash=$("$wait_mapped" Form2 20000) || fail "the title window did not appear"
  until_long has_focus "$splash" || fail "the title window did not get the keyboard ($(xdotool getwindowfocus))"
  sleep 0.3 # settled and painted, as a user sees it before a key
}

# The title window: its own text, the name shown for it, and the hints
# that keep it out of the task bar, above the main window.
start
# The main window gets a new native window once, behind the title window,
# when the page view joins it: the title window's link follows it.
linked() {
  main=$("$wait_mapped" 'Электронный учебник' 5000) &&
    [ "$(xprop -id "$splash" WM_TRANSIENT_FOR | awk '{ print $NF }')" = "$(printf 0x%x "$main")" ]
}
until_long linked || fail "the title window is not linked to the main window: $(xprop -id "$splash" WM_TRANSIENT_FOR)"
props=$(xprop -id "$splash" WM_NAME _NET_WM_NAME _NET_WM_ICON_NAME _NET_WM_STATE _NET_WM_WINDOW_TYPE)
for want in '^WM_NAME\([A-Z0-9_]+\) = "Form2"$' '^_NET_WM_NAME\(UTF8_STRING\) = "Textbook"$' \
  '^_NET_WM_ICON_NAME\(UTF8_STRING\) = "Textbook"$' '^_NET_WM_STATE\(ATOM\) = .*_NET_WM_STATE_SKIP_TASKBAR'; do
  grep -qE "$want" <<<"$props" || fail "the title window lacks $want: $props"
done
if [ "$mode" = wm ]; then
  # What the manager itself shows (its window switcher lists the modal title window).
  visible=$(xprop -id "$splash" _NET_WM_VISIBLE_NAME 2>/dev/null || true)
  [ "$visible" = '_NET_WM_VISIBLE_NAME(UTF8_STRING) = "Textbook"' ] || fail "the window manager shows it as: $visible"
fi
import -window root "$shots/keyboard-splash-$mode.png"
xdotool key Return
until_long gone Form2 || fail "Enter on Открыть! left the title window up"
main=$("$wait_mapped" 'Электронный учебник' 5000) || fail "no main window after Enter"
say "the title window is Form2 shown as Textbook, out of the task bar, over the main window; Enter opens the reader"

# The toolbar from the page: Shift+Tab from the page's start goes to its
# last stop, Tab from there leaves the page for the toolbar's first button
# (Back), three more reach Exit, and Enter on it ends the program.
until_long has_focus "$main" || fail "the main window did not get the keyboard"
sleep 1 # the introduction shown
import -window root "$shots/keyboard-page-$mode.png"
xdotool key shift+Tab
sleep 0.3
xdotool key Tab
sleep 0.3
import -window root "$shots/keyboard-back-focused-$mode.png"
xdotool key Tab Tab Tab
sleep 0.3
import -window root "$shots/keyboard-exit-focused-$mode.png"
xdotool key Return
wait_exit "after Enter on Exit reached with Tab"
[ "$rc" -eq 0 ] || fail "exit code $rc after Enter on Exit"
say "Tab leaves the page for the toolbar and goes along it; Enter on Exit ends the program: code 0"

start
xdotool key space
until_long gone Form2 || fail "Space on Открыть! left the title window up"
main=$("$wait_mapped" 'Электронный учебник' 5000) || fail "no main window after Space"
sleep 0.3
gone Form2 || fail "the title window came back"
until_long has_focus "$main" || fail "the main window did not get the keyboard after Space"
xdotool key alt+F4
wait_exit "after Alt+F4 on the main window"
[ "$rc" -eq 0 ] || fail "exit code $rc after Alt+F4 on the main window"
say "Space opens the reader; Alt+F4 closes it: code 0"

for keys in Escape alt+F4; do
  start
  xdotool key "$keys"
  wait_exit "after $keys on the title window"
  [ "$rc" -eq 0 ] || fail "exit code $rc after $keys on the title window"
  say "$keys on the title window ends the program: code 0"
done
