#!/usr/bin/env bash
# write_nothing.sh TEXTBOOK DATA_DIR: a whole run of the reader, under Xvfb,
# with HOME, every XDG folder and TMPDIR pointed at empty folders: past the
# title window, the introduction, a link, Home, Back, Forward, Exit. Afterwards those
# folders must still be empty and the course folder unchanged. The program
# runs on a session bus of its own. A second run
# opens an introduction that tries to make the engine download parts (a
# refresh, a frame, a link): inotify watches those folders and /tmp
# throughout, so a file made and removed at once is seen too.
set -euo pipefail
exe=$(readlink -f "$1")
data=$2

if [ -z "${WRITE_NOTHING_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/course" "$work/home" "$work/config" "$work/cache" "$work/data" "$work/state" \
           "$work/runtime" "$work/tmp"
  chmod 700 "$work/runtime"
  cp -r "$data" "$work/course/Data"
  export WRITE_NOTHING_INNER=1 WRITE_NOTHING_WORK=$work
  # -noreset: the server outlives each of its clients, as a desktop session's does.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
  exit $?
fi

work=$WRITE_NOTHING_WORK
fail() {
  # shellcheck disable=SC2086
  [ -z "${watchers:-}" ] || kill $watchers 2>/dev/null || true
  echo "write_nothing: FAIL: $*" >&2
  [ -f "$work/stderr" ] && grep -E "ERROR|SUMMARY|runtime error|leak" "$work/stderr" | head -20 >&2
  [ -s "$work/stderr" ] && { echo "the program's last words:"; tail -n 20 "$work/stderr"; } >&2
  [ -n "${WRITE_NOTHING_SHOTS:-}" ] && import -window root "$WRITE_NOTHING_SHOTS/fail.png" 2>/dev/null
  exit 1
}
# Polls rather than --sync: a window that goes away during the search makes xdotool fail.
find_window() {
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Waits, within a bound of 15 s, until the command given succeeds.
within() { for _ in $(seq 150); do "$@" && return 0; sleep 0.1; done; return 1; }
listing() { (cd "$work/course" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
# The page area of the main window, as a picture in the file named (PPM: no
# time stamp in it, so equal pictures are equal files).
look() { import -window root -crop 600x250+250+330 +repage -depth 8 "ppm:$1" 2>/dev/null; }
page_drawn() { v=$(import -window root -crop 600x250+250+330 +repage -colorspace gray -format '%[fx:standard_deviation]' info:)
               awk -v v="$v" 'BEGIN { exit !(v > 0.05) }'; }
# Waits until two looks in a row agree; the last is kept in the file named.
settled() { local prev= cur; for _ in $(seq 100); do look "$1"; cur=$(md5sum < "$1"); [ "$cur" = "$prev" ] && return 0
                                                  prev=$cur; sleep 0.2; done; return 1; }
distance() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
# The page area now looks more like the first picture than like the second:
# a page kept as settled may still have been drawn a little further since.
nearer() { look "$work/now.ppm"
           awk -v a="$(distance "$work/now.ppm" "$1")" -v b="$(distance "$work/now.ppm" "$2")" 'BEGIN { exit !(a < b) }'; }
away_from() { look "$work/now.ppm"; awk -v d="$(distance "$work/now.ppm" "$1")" 'BEGIN { exit !(d > 0.02) }'; }
before=$(listing)
cd "$work/course"

# Every file made in the folders given to the reader, and the engine's
# download files in /tmp, however briefly they exist.
watched=("$work/home" "$work/config" "$work/cache" "$work/data" "$work/state" "$work/runtime" "$work/tmp")
inotifywait -m -r -e create -e moved_to --format '%w%f' "${watched[@]}" >"$work/created" 2>"$work/inotify.log" &
watchers=$!
# /tmp itself without what is below it: other programs work there.
inotifywait -m -e create -e moved_to --format '%w%f' /tmp >"$work/created-tmp" 2>"$work/inotify-tmp.log" &
watchers="$watchers $!"
within grep -q "Watches established" "$work/inotify.log" || fail "inotifywait did not start (is it installed?)"
within grep -q "Watches established" "$work/inotify-tmp.log" || fail "inotifywait did not start on /tmp"
made() { cat "$work/created"; grep -E "^/tmp/\.org\.chromium\.|^/tmp/\.com\.google\." "$work/created-tmp"; }

# A session bus of its own, as every desktop session has: without one, D-Bus
# clients start one on demand where dbus-x11 is installed, which writes under
# HOME and XDG_RUNTIME_DIR for any program, the reader or a bare window. The
# bus keeps its own folders, apart from the ones checked; it ends with the
# program, whose exit code dbus-run-session gives back.
mkdir -p "$work/bus/home" "$work/bus/runtime" "$work/bus/tmp"
chmod 700 "$work/bus/runtime"
reader() {
  HOME=$work/bus/home XDG_RUNTIME_DIR=$work/bus/runtime TMPDIR=$work/bus/tmp \
  dbus-run-session -- env \
  HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data \
  XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp \
    "$exe"
}
# Starts the reader in the current folder and passes its title window with
# one click on its button, as a user does; the introduction, once settled, is
# kept in the picture named. Sets pid and main.
past_title() { # PICTURE RUN
  reader 2>"$work/stderr" &
  pid=$!
  find_window '^Form2$' >/dev/null || fail "no title window ($2)"
  xdotool mousemove 497 498 click 1
  within eval '! visible "^Form2\$"' || fail "the title window stayed ($2)"
  within page_drawn || fail "the introduction did not appear ($2)"
  settled "$1" || fail "the introduction kept changing ($2)"
  main=$(find_window 'Электронный учебник') || fail "no main window ($2)"
}
past_title "$work/introduction.ppm" "first run"
# The introduction's link to the first laboratory work, at the right of its heading bar.
xdotool mousemove 780 315 click 1
within away_from "$work/introduction.ppm" || fail "the link to the first laboratory work did nothing"
settled "$work/laboratory.ppm" || fail "the first laboratory work kept changing"
# Home, Back, Forward: the buttons of the panel, each seen to bring its page.
xdotool mousemove --window "$main" 176 70 click 1
within nearer "$work/introduction.ppm" "$work/laboratory.ppm" || fail "Home did not bring back the introduction"
xdotool mousemove --window "$main" 72 70 click 1
within nearer "$work/laboratory.ppm" "$work/introduction.ppm" || fail "Back did not bring back the first laboratory work"
xdotool mousemove --window "$main" 280 70 click 1
within nearer "$work/introduction.ppm" "$work/laboratory.ppm" || fail "Forward did not bring back the introduction"
xdotool mousemove --window "$main" 644 70 click 1
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not end after Exit"
wait "$pid" || fail "exit code $? after Exit"

written=$(find "$work/home" "$work/config" "$work/cache" "$work/data" "$work/state" "$work/runtime" \
               "$work/tmp" -mindepth 1 | head -20)
[ -z "$written" ] || fail "files written: $written"
[ "$(listing)" = "$before" ] || fail "the course folder changed"
[ -z "$(made)" ] || fail "files made during the run: $(made | head -20)"

# The second run: an introduction whose refresh, frame and link (the whole
# page area) lead to parts the view cannot show, a binary one and a PDF.
mkdir -p "$work/hostile/Data"
{
  printf 'MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary="b"\r\n\r\n'
  printf -- '--b\r\nContent-Location: file:///C:/F00D/page.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n'
  printf '<html><head><meta http-equiv="refresh" content="0; url=page.files/data.bin"></head><body>'
  printf '<iframe src="page.files/doc.pdf"></iframe><iframe src="page.files/data.bin"></iframe>'
  printf '<a href="page.files/doc.pdf" style="display:block;height:2000px;background:#0a0">download</a>'
  printf '</body></html>\r\n--b\r\nContent-Location: file:///C:/F00D/page.files/data.bin\r\n'
  printf 'Content-Type: application/octet-stream\r\n\r\n%s\r\n' "$(head -c 3000 /dev/zero | tr '\0' 'x')"
  printf -- '--b\r\nContent-Location: file:///C:/F00D/page.files/doc.pdf\r\nContent-Type: application/pdf\r\n\r\n'
  printf '%%PDF-1.4\r\n%%%%EOF\r\n--b--\r\n'
} >"$work/hostile/Data/Введение.mht"
cd "$work/hostile"
past_title "$work/hostile.ppm" "second run"
xdotool mousemove 550 500 click 1
settled "$work/hostile.ppm" || fail "the page kept changing after the click"
xdotool mousemove --window "$main" 644 70 click 1
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not end after Exit (second run)"
wait "$pid" || fail "exit code $? after Exit (second run)"
# shellcheck disable=SC2086
kill $watchers 2>/dev/null; wait $watchers 2>/dev/null || true
watchers=
[ -z "$(made)" ] || fail "files made by a page that tried to download: $(made | head -20)"
echo "write_nothing: a whole run wrote no file"
