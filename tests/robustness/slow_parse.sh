#!/usr/bin/env bash
# slow_parse.sh TEXTBOOK: the real program, under Xvfb with openbox, while the
# introduction's archive is slow to parse (480 MB of one part in one-byte
# lines, within every bound, written into a temporary folder in under a
# second). A first run opens it and waits for it: the time that parse takes
# on this machine. Then, while the same parse is under way, Exit must end
# the program, and the menu's last page must be shown, each well before that
# parse would have ended (half its time). The figure is a bound on waiting,
# not a speed: a program that waits for the parse takes the whole time (an
# archive that wedged the parser once held Exit for minutes); the speed of
# the parse belongs to bench_parse_speed.
set -euo pipefail
exe=$(readlink -f "$1")

if [ -z "${SLOW_PARSE_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export SLOW_PARSE_INNER=1 SLOW_PARSE_WORK=$work
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
  exit $?
fi

work=$SLOW_PARSE_WORK
fail() {
  echo "slow_parse: FAIL: $*" >&2
  import -window root "${SLOW_PARSE_SHOTS:-$work}/slow-fail.png" 2>/dev/null || true
  [ -s "$work/stderr" ] && { echo "the program's last words:"; tail -n 20 "$work/stderr"; } >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
openbox >/dev/null 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null || true' EXIT

mkdir -p "$work/course/Data"
cd "$work/course"
# A page whose whole area is one colour, and the archive's extra part if any.
page() {
  printf 'MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary="b"\r\n\r\n'
  printf -- '--b\r\nContent-Location: file:///C:/S/page.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n'
  printf '<html><body style="margin:0"><div style="height:3000px;background:%s"></div></body></html>\r\n' "$1"
}
{
  page '#c00000'
  printf -- '--b\r\nContent-Location: file:///C:/S/page.files/big.bin\r\nContent-Type: application/octet-stream\r\n\r\n'
  head -c $((480 << 20)) < <(yes -) # a line per two bytes: the parser's dearest input per byte
  printf '\r\n--b--\r\n'
} >"Data/Введение.mht"
{ page '#00a000'; printf -- '--b--\r\n'; } >"Data/Список использованных источников.mht"

within() { local n=$1; shift; for _ in $(seq $((n * 10))); do "$@" && return 0; sleep 0.1; done; return 1; }
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(find_window "$1")" ]; }
# The page area's mean colour is mostly the one given (r, g).
shows() { import -window root -crop 400x200+300+450 +repage -resize 1x1 -depth 8 txt:- 2>/dev/null |
          grep -q "$1"; }
red() { shows '#[C-F][0-9A-F]0000'; }
green() { shows '#00[9A][0-9A-F]00'; }
# The main window is looked up again on every try: its first native window
# may give way to another while it maps.
main_window() { main=$(find_window 'Электронный учебник') && [ -n "$main" ]; }
has_focus() { main_window && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
gone() { ! kill -0 "$pid" 2>/dev/null; }
# The program has read as much as the introduction's file: its parse is under way.
size=$(stat -c %s "Data/Введение.mht")
parsing() { awk -v size="$size" '$1 == "rchar:" { exit !($2 >= size) }' "/proc/$pid/io" && ! red; }
now() { date +%s.%N; }
start() {
  "$exe" 2>"$work/stderr" &
  pid=$!
  within 60 has_window '^Form2$' || fail "no title window"
  xdotool key Return
  within 30 main_window || fail "no main window"
  within 30 has_focus || fail "the main window did not get the keyboard"
}
stop() { xdotool mousemove --window "$main" 644 70 click 1; }

start
t0=$(now)
within 120 red || fail "the slow introduction was never shown"
parse=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
import -window root "${SLOW_PARSE_SHOTS:-$work}/slow-shown.png"
stop
within 60 gone || fail "the program did not end after Exit"
half=$(awk -v p="$parse" 'BEGIN { printf "%.1f", p / 2 }')
echo "slow_parse: the introduction took ${parse} s to be shown; waits are bounded by ${half} s"
if awk -v h="$half" 'BEGIN { exit !(h < 1.5) }'; then
  echo "slow_parse: SKIP: the introduction parsed too fast here to tell a wait from none (${parse} s)"
  exit 77
fi

# Exit during the parse.
start
within 30 parsing || fail "the introduction's parse was not seen under way"
stop
t0=$(now)
within 60 gone || fail "the program did not end after Exit"
took=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
awk -v t="$took" -v h="$half" 'BEGIN { exit !(t < h) }' ||
  fail "Exit during the parse took ${took} s, as long as the parse (${parse} s)"
echo "slow_parse: Exit during the parse ended the program in ${took} s"

# Another page's command during the parse: F10, along the menu to its last
# entry, Enter.
start
within 30 parsing || fail "the introduction's parse was not seen under way"
xdotool key --delay 150 F10 Right Right Right Return # at a typing pace
t0=$(now)
within 60 green || fail "the last page of the menu was never shown"
took=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
import -window root "${SLOW_PARSE_SHOTS:-$work}/slow-other-page.png"
red && fail "the slow introduction came over the page asked for after it"
stop
within 60 gone || fail "the program did not end after Exit"
awk -v t="$took" -v h="$half" 'BEGIN { exit !(t < h) }' ||
  fail "the page asked for during the parse waited ${took} s, as long as the parse (${parse} s)"
echo "slow_parse: a page asked for during the parse was shown in ${took} s"
