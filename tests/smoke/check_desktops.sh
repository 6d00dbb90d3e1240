#!/usr/bin/env bash
# check_desktops.sh BUILD [REPEATS]: the window manners (manners.sh, the same
# sequence as in `make test`) under every window manager the reader is tried
# with, and the first click under weston's X window manager
# (first_click_weston.sh), two at a time, each on a display of its own;
# prints a table of the results and keeps each run's log and screenshots in
# BUILD/desktops/. Fails when one of them fails. DESKTOPS_FIRST_DISPLAY=N
# gives the runs the display numbers from N on (one each, two for weston).
set -uo pipefail
build=$(readlink -f "$1")
repeats=${2:-5}
here=$(dirname "$(readlink -f "$0")")
out=$build/desktops
managers=(bare openbox xfwm4 mutter metacity icewm fluxbox i3 weston)
rm -rf "$out" && mkdir -p "$out"
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-logging"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

run_one() {
  local mode=$1 index=$2 log=$out/$1.log display=
  mkdir -p "$out/$mode"
  [ -n "${DESKTOPS_FIRST_DISPLAY:-}" ] && display=$((DESKTOPS_FIRST_DISPLAY + index))
  if [ "$mode" = weston ]; then
    SMOKE_SHOTS=$out/$mode "$here/first_click_weston.sh" "$build/textbook" "$build/course/Data" \
      "$build/tests/smoke/wait_mapped" "$((3 * repeats))" "${display:-0}" >"$log" 2>&1
  else
    SMOKE_DISPLAY=$display SMOKE_SHOTS=$out/$mode "$here/manners.sh" "$build/textbook" "$build/course/Data" \
      "$build/tests/smoke/send_close_request" "$build/tests/smoke/wait_mapped" "$mode" "$repeats" >"$log" 2>&1
  fi
  echo $? >"$out/$mode.rc"
}
export -f run_one
export here build out repeats
for i in "${!managers[@]}"; do echo "${managers[i]} $i"; done | xargs -P 2 -L 1 bash -c 'run_one "$0" "$1"'

rc=0
echo "| desktop | result |"
echo "|---|---|"
for mode in "${managers[@]}"; do
  if [ "$mode" != bare ] && ! command -v "$mode" >/dev/null; then
    echo "| $mode | not installed (scripts/install-deps desktops) |"
    continue
  fi
  first=$(grep -c 'first click at .* of ' "$out/$mode.log")
  if [ "$(cat "$out/$mode.rc")" = 0 ]; then
    note=
    [ "$mode" = i3 ] && note=" (tiling: drag, maximise, resize, F11 and keyboard move left to the manager)"
    if [ "$mode" = weston ]; then
      echo "| weston (XWayland, its own X window manager) | first click $((first * 3 * repeats))/$((9 * repeats)) (only the first click is tried there) |"
    else
      echo "| $mode | everything holds$note; first click $((first * repeats))/$((3 * repeats)) |"
    fi
  else
    rc=1
    echo "| $mode | **$(grep -m1 'FAIL\|did not start' "$out/$mode.log" | sed 's/^[a-z_]*\(\[[^]]*\]\)\{0,1\}: //')** |"
  fi
done
exit $rc
