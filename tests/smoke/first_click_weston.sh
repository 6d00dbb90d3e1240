#!/usr/bin/env bash
# first_click_weston.sh TEXTBOOK DATA_DIR WAIT_MAPPED [REPEATS] [FIRST_DISPLAY]:
# the first click on "Открыть!" under XWayland with weston's own X window
# manager, 0, 50 and 200 ms after weston has placed the title window
# (REPEATS times each, 2 by default). Weston runs on its X11 back end inside
# an Xvfb, and the pointer is driven in that Xvfb as a user's mouse would be
# (its headless back end takes no pointer). Both X servers take display
# numbers from FIRST_DISPLAY (0 by default) on, in a private /tmp.
set -euo pipefail
exe=$(readlink -f "$1")
data=$(readlink -f "$2")
wait_mapped=$(readlink -f "$3")
repeats=${4:-2}
first=${5:-0}

if [ -z "${WESTON_INNER:-}" ]; then
  # A /tmp of its own: the X servers' lock files and sockets, and the
  # compositor's runtime folder, never meet anybody else's.
  [ "$(id -u)" -eq 0 ] && private=(unshare -m) || private=(unshare -r -m)
  WESTON_INNER=1 exec "${private[@]}" "$0" "$@"
fi
mount -t tmpfs tmpfs /tmp
mkdir -m 1777 /tmp/.X11-unix
for n in $(seq 0 $((first - 1))); do echo "$$" >"/tmp/.X$n-lock"; done
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
work=/tmp/work
mkdir "$work" && cp -r "$data" "$work/Data"
fail() {
  echo "first_click_weston: FAIL: $*" >&2
  DISPLAY=$host import -window root "${SMOKE_SHOTS:-$work}/fail-weston.png" 2>/dev/null || true
  tail -n 20 "$work/weston.log" "$work/stderr" >&2 2>/dev/null || true
  exit 1
}
say() { echo "first_click_weston: $*"; }

# The host screen is larger than weston's output, so that the pointer can
# start outside weston's window and enter it: the X11 back end takes no
# motion before the pointer has entered its window.
host=
Xvfb -displayfd 3 -screen 0 1400x1100x24 -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
host=:$(head -n 1 "$work/display")
DISPLAY=$host xdotool mousemove 1350 1050
DISPLAY=$host weston --backend=x11-backend.so --width=1280 --height=1024 --xwayland \
  --socket=wayland-weston-first-click >"$work/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 200); do grep -q 'xserver listening on display' "$work/weston.log" && break; sleep 0.05; done
export DISPLAY
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
[ -n "$DISPLAY" ] || fail "weston started no X server"
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

cd "$work"
root_windows() { xwininfo -root -children | grep -E '^ +0x' | awk '{ print $1 }' | sort; }
# The place of a window on screen, as weston's X window manager reports it.
place() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left [XY]/ { printf "%s ", $NF }'; }
for delay in 0 50 200; do
  for _ in $(seq "$repeats"); do
    # The desktop as it was: a program started while the manager still holds
    # windows of one that has just ended reuses their ids, and weston's
    # manager mixes the new windows up with the old.
    before=$(root_windows)
    "$exe" 2>>"$work/stderr" &
    pid=$!
    splash=$("$wait_mapped" Form2 20000) || fail "the title window did not appear"
    # Mapped first where it asked to be, then placed by weston.
    mapped=$(place "$splash") last=
    for _ in $(seq 250); do
      now=$(place "$splash")
      [ "$now" != "$mapped" ] && [ "$now" = "$last" ] && break
      last=$now
      sleep 0.02
    done
    read -r x y <<<"$now"
    [ "$delay" -gt 0 ] && sleep "0.$(printf %03d "$delay")"
    # The button's place in the window is the designed one: 497,498 on a
    # title window at 101,74. The pointer comes to it as a mouse does, its
    # last step inside the window: a press that follows the pointer's
    # entering at once, with no motion between (a jump, as XTEST gives it),
    # is stamped by XWayland with the pointer's last place before it left
    # for another window, and lands elsewhere.
    DISPLAY=$host xdotool mousemove $((x + 390)) $((y + 420)) sleep 0.05 mousemove $((x + 396)) $((y + 424)) click 1
    gone=false
    for _ in $(seq 100); do "$wait_mapped" Form2 0 >/dev/null || { gone=true; break; }; sleep 0.05; done
    $gone || fail "the first click at $delay ms after weston placed the title window (at $x,$y) was lost"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    for _ in $(seq 200); do [ "$(root_windows)" = "$before" ] && break; sleep 0.05; done
  done
  say "first click at $delay ms after weston placed the title window: $repeats of $repeats"
done
