#!/usr/bin/env bash
# manners.sh TEXTBOOK DATA_DIR SEND_CLOSE_REQUEST WAIT_MAPPED MODE [REPEATS]:
# the window's manners in the real program under Xvfb, MODE "bare" (no window
# manager) or the window manager to run: openbox ("wm" too), xfwm4, mutter,
# metacity, icewm, fluxbox, i3. Pointer sequences on the title bar (a drag
# keeps the point pressed under the pointer, maximise is the manager's
# maximised state, not full screen), corner resize, minimise, F11, the system
# menu, Alt+Space, Alt+F4, one window id from first map to exit, ending B with
# a failing navigate, and the first click on "Открыть!" at 0, 50 and 200 ms
# after the title window maps (REPEATS times each, 2 by default).
set -euo pipefail
exe=$(readlink -f "$1")
data=$2
send_close=$(readlink -f "$3")
wait_mapped=$(readlink -f "$4")
mode=$5
repeats=${6:-2}

. "$(dirname "$0")/in_fresh_folder.sh"
shots=${SMOKE_SHOTS:-$SMOKE_WORK}
fail() {
  echo "manners[$mode]: FAIL: $*" >&2
  import -window root "$shots/fail-$mode.png" 2>/dev/null || true
  [ -s "$SMOKE_WORK/stderr" ] && { echo "the program's last words:"; tail -n 20 "$SMOKE_WORK/stderr"; } >&2
  exit 1
}
say() { echo "manners[$mode]: $*"; }
[ "$mode" = wm ] && mode=openbox
tiling=false
case "$mode" in
  bare) ;;
  openbox) openbox >/dev/null 2>&1 & ;;
  # xfwm4 reads its settings over a session bus: a private one, and a home
  # of its own in the scratch folder.
  xfwm4) HOME=$SMOKE_WORK dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 & ;;
  mutter) mutter --x11 --replace --sm-disable >/dev/null 2>&1 & ;;
  metacity) metacity --replace --sm-disable >/dev/null 2>&1 & ;;
  icewm) icewm >/dev/null 2>&1 & ;;
  fluxbox) HOME=$SMOKE_WORK fluxbox >/dev/null 2>&1 & ;;
  i3)
    tiling=true
    printf 'font pango:monospace 8\n' >"$SMOKE_WORK/i3.config"
    i3 -c "$SMOKE_WORK/i3.config" >/dev/null 2>&1 &
    ;;
  *) echo "manners: unknown mode $mode" >&2; exit 2 ;;
esac
if [ "$mode" != bare ]; then
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "manners: $mode did not start" >&2; exit 1; }
fi

# xdotool fails when a window goes away while it searches.
search() { xdotool search "$@" 2>/dev/null || true; }
pid=
wait_exit() { # what seconds: sets rc; fails when the program does not end in time
  rc=0
  timeout "$2" tail --pid="$pid" -f /dev/null || fail "program did not end $1 within $2 s"
  wait "$pid" || rc=$?
}
# Waits for a condition for up to a few seconds; a loaded machine may take
# longer for the page view's start-up. The condition is a command line given
# as one string and evaluated afresh on every try, so quote what must be read
# again ('test "$(geom)" = "$moved"'), not what was true once.
until_true() { for _ in $(seq 100); do eval "$*" && return 0; sleep 0.05; done; return 1; }
until_long() { for _ in $(seq 400); do eval "$*" && return 0; sleep 0.05; done; return 1; }
geom_is() { [ "$(geom)" = "$1" ]; }
geom_not() { [ "$(geom)" != "$1" ]; }
popups_more() { [ "$(popups)" -gt "$1" ]; }
popups_back() { [ "$(popups)" -eq "$1" ]; }
splash_at() { [ "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')" = "$2" ]; }
gone() { ! "$wait_mapped" "$1" 0 >/dev/null; }
geom() { xdotool getwindowgeometry --shell "$main" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { v[n++] = $2 } END { print v[0], v[1], v[2], v[3] }'; }
popups() { search --onlyvisible --classname textbook | wc -l; }
net_state() { xprop -id "$main" _NET_WM_STATE 2>/dev/null | grep = || true; }
# Maximised is the manager's maximised state and never full screen; without
# a manager, the whole screen.
maximized() {
  case "$(net_state)" in
    *FULLSCREEN*) return 1 ;;
    *MAXIMIZED_HORZ*MAXIMIZED_VERT* | *MAXIMIZED_VERT*MAXIMIZED_HORZ*) return 0 ;;
  esac
  [ "$mode" = bare ] && [ "$(geom)" = "0 0 1280 1024" ]
}
full_screen() {
  if [ "$mode" = bare ]; then [ "$(geom)" = "0 0 1280 1024" ]; else net_state | grep -q FULLSCREEN; fi
}
wm_state() { xprop -id "$main" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
iconic() { [ "$(wm_state)" = Iconic ]; }

# Starts the program, clicks "Открыть!" DELAY ms after the title window maps
# and waits for the main window; sets pid, main and first_id.
open_reader() {
  "$exe" 2>>"$SMOKE_WORK/stderr" &
  pid=$!
  "$wait_mapped" Form2 20000 >/dev/null || fail "the title window did not appear"
  [ "$1" -gt 0 ] && sleep "0.$(printf %03d "$1")"
  xdotool mousemove 497 498 click 1
  until_long gone Form2 || fail "the first click at $1 ms after the title window mapped was lost"
  main=$("$wait_mapped" 'Электронный учебник' 5000) || fail "no main window"
}
close_reader() {
  "$send_close" "$main"
  wait_exit "after a close request" 30
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

# The first click on "Открыть!", right after the title window maps and a little later.
for delay in 0 50 200; do
  for _ in $(seq "$repeats"); do
    open_reader "$delay"
    close_reader
  done
  say "first click at $delay ms after the title window maps: $repeats of $repeats"
done

# One run for the pointer table; its window id is the one first mapped.
"$exe" 2>>"$SMOKE_WORK/stderr" &
pid=$!
first_id=$("$wait_mapped" 'Электронный учебник' 20000) || fail "no main window"
splash=$("$wait_mapped" Form2 20000) || fail "the title window did not appear"
case "$(xprop -id "$splash" _NET_WM_STATE)" in
  *_NET_WM_STATE_SKIP_TASKBAR*) ;;
  *) fail "the title window has a task-bar entry: $(xprop -id "$splash" _NET_WM_STATE)" ;;
esac
# Held above the main window it blocks (a window manager that activates the
# main window late raised it over the title window, and a click was lost).
# The main window gets a new native window once, behind the title window,
# when the page view joins it: the link follows it.
linked() {
  main=$("$wait_mapped" 'Электронный учебник' 5000) &&
    [ "$(xprop -id "$splash" WM_TRANSIENT_FOR | awk '{ print $NF }')" = "$(printf 0x%x "$main")" ]
}
until_long linked ||
  fail "the title window is not held above the main window: $(xprop -id "$splash" WM_TRANSIENT_FOR), main $main (first $first_id)"
xdotool mousemove 497 498 click 1
until_long gone Form2 || fail "the title window stayed"
main=$("$wait_mapped" 'Электронный учебник' 5000) || fail "no main window"
shown_id=$main
# The task bar's button shows the application title: the name the main
# window shows and its icon name; its caption stays its own text, by which
# it was found above.
names=$(xprop -id "$main" _NET_WM_NAME _NET_WM_ICON_NAME)
case "$names" in
  *'_NET_WM_NAME(UTF8_STRING) = "Textbook"'*'_NET_WM_ICON_NAME(UTF8_STRING) = "Textbook"'*) ;;
  *) fail "the main window shows another name than the application title: $names" ;;
esac
import -window root "$shots/task-bar-$mode.png"
for w in $(search --classname textbook); do
  class=$(xprop -id "$w" WM_CLASS 2>/dev/null) || continue
  case "$class" in *'"textbook", "Textbook"') ;; *) fail "window $w: $class" ;; esac
done

read -r x y w h < <(geom)
title_x=$((x + 300)); title_y=$((y + 16))
# After each sequence the pointer goes elsewhere with no button held: the
# window must stay where it is.
stays() {
  local before; before=$(geom)
  xdotool mousemove $((title_x + 150)) $((title_y + 200)); sleep 0.3
  xdotool mousemove $((title_x + 60)) $((title_y + 300)); sleep 0.3
  [ "$(geom)" = "$before" ] || fail "$1: the window followed a released pointer ($before -> $(geom))"
}
start=$(geom)

xdotool mousemove "$title_x" "$title_y" click 1
stays "quick click"
[ "$(geom)" = "$start" ] || fail "quick click moved the window: $(geom)"
say "quick click on the title: nothing moves, nothing follows"

# drag DX DY STEPS: press on the title, move there in STEPS equal steps, release.
drag() {
  xdotool mousemove "$title_x" "$title_y" mousedown 1
  for step in $(seq "$3"); do
    xdotool mousemove $((title_x + $1 * step / $3)) $((title_y + $2 * step / $3)); sleep 0.02
  done
  sleep 0.1
  xdotool mouseup 1
}
if ! $tiling; then
  # Small steps and steps past the drag distance at once: the point pressed
  # stays under the pointer to the pixel.
  for steps in "40 32 40" "50 40 2" "-30 -24 8"; do
    read -r dx dy n <<<"$steps"
    read -r x y w h < <(geom); title_x=$((x + 300)); title_y=$((y + 16)); before=$(geom)
    drag "$dx" "$dy" "$n"
    until_true 'geom_is "$((x + dx)) $((y + dy)) $w $h"' ||
      fail "a drag of $dx,$dy in $n steps moved the window from $before to $(geom)"
    stays "press-hold-drag"
  done
  say "press, hold, drag (1-px, 25-px and 5-px steps): the window moves exactly with the pointer; nothing follows after the release"
fi
read -r x y w h < <(geom); title_x=$((x + 300)); title_y=$((y + 16)); moved=$(geom)

if ! $tiling; then
  xdotool mousemove "$title_x" "$title_y" click --repeat 2 --delay 60 1
  until_true maximized || fail "double-click did not maximise: $(geom) $(net_state)"
  import -window root "$shots/maximized-$mode.png"
  max_state=$(net_state | sed 's/.*= //')
  xdotool mousemove 300 16 click --repeat 2 --delay 60 1
  until_true 'geom_is "$moved"' || fail "second double-click did not restore: $(geom), was $moved; $(net_state)"
  stays "double-click"
  say "double-click maximises (${max_state:-no manager: the whole screen}), again restores"

  # Corner resize: the corner follows the pointer exactly.
  read -r x y w h < <(geom)
  xdotool mousemove $((x + w - 2)) $((y + h - 2)) mousedown 1
  for step in $(seq 8); do xdotool mousemove $((x + w - 2 + 5 * step)) $((y + h - 2 + 4 * step)); sleep 0.02; done
  sleep 0.1
  xdotool mouseup 1
  until_true 'geom_is "$x $y $((w + 40)) $((h + 32))"' ||
    fail "a corner resize by 40,32 took the window from $x $y $w $h to $(geom)"
  stays "corner resize"
  say "corner resize by 40,32: $(geom)"

  # F11: full screen with no frame; F11 back, then Escape out of it again.
  xdotool mousemove $((x + 300)) $((y + 200)) click 1
  resized=$(geom)
  for back in F11 Escape; do
    xdotool key F11
    until_true full_screen || fail "F11 did not make the window full screen: $(geom) $(net_state)"
    import -window root "$shots/full-screen-$mode.png"
    xdotool key "$back"
    until_true 'geom_is "$resized"' || fail "$back did not leave full screen: $(geom), was $resized; $(net_state)"
  done
  say "F11 shows the page full screen; F11 and Escape bring the window back"
fi

menus=$(popups)
xdotool mousemove $((x + 20)) $((y + 17)) click 1
until_true 'popups_more "$menus"' || fail "a click on the icon opened no system menu"
import -window root "$shots/system-menu-$mode.png"
xdotool key Escape
until_true 'popups_back "$menus"' || fail "Escape left the system menu open"
stays "click on the icon"
say "click on the icon opens the system menu"

xdotool mousemove "$title_x" "$title_y" click 3
until_true 'popups_more "$menus"' || fail "a right-click on the title opened no system menu"
xdotool key Escape
until_true 'popups_back "$menus"' || fail "Escape left the system menu open"
stays "right-click"
say "right-click on the title opens the system menu"

if [ "$mode" = bare ] || [ "$mode" = mutter ]; then
  # Where the window manager opens no menu of its own the program does.
  xdotool mousemove "$title_x" $((title_y + 200)) click 1 # focus into the page area
  xdotool key alt+space
  until_true 'popups_more "$menus"' || fail "Alt+Space opened no system menu"
  xdotool key Escape
  until_true 'popups_back "$menus"' || fail "Escape left the system menu open"
  say "Alt+Space opens the system menu"
fi

# Свернуть: a manager that minimises makes the window iconic (restored by
# activating it); one that ignores it leaves it shown, and the program knows
# (Переместить below needs a window it believes is shown).
xdotool mousemove "$title_x" "$title_y" click 3
until_true 'popups_more "$menus"' || fail "no system menu for Свернуть"
xdotool key Down Down Down Return
if until_true iconic; then
  xdotool windowactivate "$main" 2>/dev/null || true
  until_true '! iconic' || fail "the minimised window did not come back"
  say "Свернуть minimises (WM_STATE Iconic); activating brings it back"
else
  sleep 0.6 # the program's wait for an answer
  xdotool mousemove "$title_x" "$title_y" click 3
  until_true 'popups_more "$menus"' || fail "no system menu after an ignored Свернуть"
  import -window root "$shots/after-ignored-minimise-$mode.png"
  xdotool key Escape
  until_true 'popups_back "$menus"' || fail "Escape left the system menu open"
  say "Свернуть ignored by the window manager: the window stays shown (WM_STATE $(wm_state))"
fi

# Переместить, moved with the arrow keys and ended with Enter; then nothing follows.
read -r x y w h < <(geom); title_x=$((x + 300)); title_y=$((y + 16))
if ! $tiling; then
  xdotool mousemove "$title_x" "$title_y" click 3
  until_true 'popups_more "$menus"' || fail "no system menu for Переместить"
  xdotool key Down Return
  until_true 'popups_back "$menus"' || fail "the system menu stayed after Переместить"
  sleep 0.6 # the move is the window manager's, or ours, once the menu has let go and the keys were looked at
  xdotool key Right Right Right Down Return
  until_true 'geom_not "$x $y $w $h"' || fail "Переместить with the arrow keys did not move the window"
  read -r nx ny _ < <(geom)
  [ "$nx" -gt "$x" ] && [ "$ny" -gt "$y" ] || fail "Переместить moved the window by $((nx - x)),$((ny - y))"
  stays "Переместить"
  say "Переместить with the arrow keys moves the window by $((nx - x)),$((ny - y)); Enter ends it"
fi
read -r x y w h < <(geom); title_x=$((x + 300)); title_y=$((y + 16))

# Закрыть, the last item, ends the program with code 0.
xdotool mousemove "$title_x" "$title_y" click 3
until_true 'popups_more "$menus"' || fail "no system menu for Закрыть"
[ "$(search --name 'Электронный учебник' | sort -u)" = "$shown_id" ] ||
  fail "the main window's id changed: shown $shown_id, now $(search --name 'Электронный учебник')"
xdotool key Up Return
wait_exit "after Закрыть" 30
[ "$rc" -eq 0 ] || fail "exit code $rc after Закрыть"
say "Закрыть in the system menu ends with code 0; one window id ($shown_id) from the title window's end to exit"

# Alt+F4 on the main window.
open_reader 200
xdotool windowactivate "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key alt+F4
wait_exit "after Alt+F4" 30
[ "$rc" -eq 0 ] || fail "exit code $rc after Alt+F4"
say "Alt+F4 closes the main window: code 0"

# Ending B with a navigate that fails (a control character in the folder
# name makes the page's path unusable): the program ends on its own.
odd=$SMOKE_WORK/$'odd\001folder'
mkdir -p "$odd" && cp -r "$SMOKE_WORK/Data" "$odd/Data"
(cd "$odd" && exec "$exe" 2>>"$SMOKE_WORK/stderr") &
pid=$!
splash=$("$wait_mapped" Form2 20000) || fail "the title window did not appear (ending B)"
"$send_close" "$splash"
wait_exit "after ending B with a failing navigate" 15
[ "$rc" -eq 0 ] || fail "exit code $rc after ending B with a failing navigate"
say "ending B with a failing navigate ends by itself: code 0"

if [ "$mode" = bare ]; then
  # At other densities the title window keeps its screen bounds and its
  # button stays where the pixels say.
  for factor in 1.5 2; do
    QT_SCALE_FACTOR=$factor "$exe" 2>>"$SMOKE_WORK/stderr" &
    pid=$!
    splash=$("$wait_mapped" Form2 20000) || fail "no title window at scale $factor"
    until_true 'splash_at "$splash" "X=101 Y=74 WIDTH=835 HEIGHT=610 "' ||
      fail "title window at scale $factor: $(xdotool getwindowgeometry --shell "$splash" | tr '\n' ' ')"
    import -window root "$shots/splash-scale-$factor.png"
    xdotool mousemove 497 498 click 1
    until_long gone Form2 || fail "the click on the button at scale $factor was lost"
    main=$("$wait_mapped" 'Электронный учебник' 5000) || fail "no main window at scale $factor"
    close_reader
  done
  say "at scale 1.5 and 2 the title window is 835x610 at 101,74 and its button works"

  # On a Wayland desktop with an X server at hand the reader runs on X.
  XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=no-such-wayland-display "$exe" 2>>"$SMOKE_WORK/stderr" &
  pid=$!
  "$wait_mapped" Form2 20000 >/dev/null || fail "with WAYLAND_DISPLAY set the title window did not appear on X"
  xdotool mousemove 497 498 click 1
  until_long gone Form2 || fail "with WAYLAND_DISPLAY set the click on the button was lost"
  main=$("$wait_mapped" 'Электронный учебник' 5000) || fail "with WAYLAND_DISPLAY set no main window on X"
  close_reader
  say "with WAYLAND_DISPLAY set and an X server at hand the reader runs on X"

  # Displays that cannot be used: the start-up failure text and code 1,
  # never Qt's own abort.
  n=4242; while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  while read env expected; do # unescaped: "\ " joins two settings
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$SMOKE_WORK" $env "$exe" 2>&1) && rc=0 || rc=$?
    [ "$rc" -eq 1 ] || fail "$env gave code $rc"
    case "$out" in
      "Application Error: Exception EInvalidOperation in module textbook at "*"$expected"*) ;;
      *) fail "$env: $out" ;;
    esac
  done <<EOF2
DISPLAY=:$n Cannot open display ":$n".
WAYLAND_DISPLAY=no-such-wayland-display Cannot open Wayland display "no-such-wayland-display".
DISPLAY=:$n\ WAYLAND_DISPLAY=no-such-wayland-display Cannot open Wayland display "no-such-wayland-display".
QT_QPA_PLATFORM=wayland\ WAYLAND_DISPLAY=no-such-wayland-display Cannot open Wayland display "no-such-wayland-display".
EOF2
  say "a display with no server, X11 or Wayland: the start-up failure text, code 1"
fi
