#!/usr/bin/env bash
# package-check.sh PACKAGE.deb WORK_DIR: the package in a clean room. A fresh
# Debian 12 root is made with debootstrap from the mirror this machine's apt
# sources name; the package is installed there with apt (its dependencies come
# from that mirror), the reader is started as the desktop entry says, by a user
# of the room, on an X server of its own, and driven: title window, introduction,
# Exit. Then the package is purged and the room must be as it was before.
# Needs root (debootstrap, chroot, mount). Leaves screenshots in WORK_DIR/shots.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: package-check.sh PACKAGE.deb WORK_DIR" >&2; exit 2; }
deb=$(readlink -f "$1")
mkdir -p "$2"
work=$(readlink -f "$2")
[ "$(id -u)" -eq 0 ] || { echo "package-check: needs root (debootstrap, chroot)" >&2; exit 1; }

root=$work/root
shots=$work/shots
cache=$work/cache # downloaded packages, kept between runs; the root is new every run
mkdir -p "$shots" "$cache/debootstrap" "$cache/apt"
step() { echo; echo "== $*"; }
fail() { echo "package-check: FAIL: $*" >&2; exit 1; }

# --- the room --------------------------------------------------------------
xvfb_pid=""
reader_pid=""
unmount_room() {
  local m
  for m in dev/shm proc; do
    mountpoint -q "$root/$m" 2>/dev/null && { umount "$root/$m" || umount -l "$root/$m"; }
  done
  return 0
}
# Processes still running inside the room were all started by this script.
stop_room_processes() {
  local link pid
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] || continue
    pid=${link#/proc/}; pid=${pid%/root}
    kill "$pid" 2>/dev/null || true
  done
}
cleanup() {
  [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -d "$root" ]; then
    stop_room_processes
    unmount_room
    # Never follow a mount out of the room.
    rm -rf --one-file-system "$root"
  fi
  return 0
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP
cleanup

# The Debian mirror the machine's apt sources use for bookworm, read at run time.
mirror_from_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'function flush() { if (types ~ /(^| )deb( |$)/ && suites ~ /(^| )bookworm( |$)/ && uri != "") { print uri; found = 1; exit } types = suites = uri = "" }
         /^[[:space:]]*$/ { flush(); next }
         /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
         /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
         /^URIs:/ { uri = $2 }
         END { if (!found) flush() }' "$f"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+bookworm[[:space:]].*/\2/p'
}
mirror=$(mirror_from_sources | head -n 1 || true)
[ -n "$mirror" ] || fail "no bookworm mirror in /etc/apt/sources.list*"

step "A fresh Debian 12 root (debootstrap, minbase)"
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { tail -n 20 "$work/debootstrap.log"; fail "debootstrap"; }
tail -n 1 "$work/debootstrap.log"
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
in_room() { chroot "$root" "$@"; }
in_room useradd --create-home --shell /bin/sh student
in_room install -d -o student -g student -m 0700 /run/user-student
export DEBIAN_FRONTEND=noninteractive
in_room apt-get update -q >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update in the room"; }
grep -E '^(deb|Types|URIs|Suites)' "$root/etc/apt/sources.list" | sed 's/^/  room source: /' | sed -E 's#(https?://)[^/ ]+#\1<mirror>#'

# What the room holds before the package; apt's and dpkg's own records, caches,
# logs, /tmp and the user's home are left out.
snapshot() {
  in_room find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /home -o -path /run \
    -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \) -prune -o -print | sort
}
snapshot >"$work/before.txt"

step "Installing $(basename "$deb") with apt (dependencies from the mirror, no recommends)"
cp "$deb" "$root/tmp/"
cp -n "$cache"/apt/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
in_room apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 \
  || { tail -n 30 "$work/apt.log"; fail "installing the package"; }
cp -n "$root"/var/cache/apt/archives/*.deb "$cache/apt/" 2>/dev/null || true
grep -E '^(Setting up textbook|[0-9]+ upgraded)' "$work/apt.log" | sed 's/^/  /'
in_room dpkg-query -W -f='  installed: ${Package} ${Version}, ${Installed-Size} KiB\n' textbook
in_room dpkg -L textbook >"$work/package-files.txt"
entry=$root/usr/share/applications/textbook.desktop
[ -f "$entry" ] || fail "no desktop entry in the room"

# --- the run -----------------------------------------------------------------
step "Starting the installed reader as the desktop entry says"
display=""
for n in $(seq 90 130); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
done
[ -n "$display" ] || fail "no free display number"
# The room shares this machine's network namespace, so the server's abstract socket
# reaches clients inside it; nothing of the host's /tmp is mounted into the room.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -ac >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed -E 's/[[:space:]]*%[fFuUdDnNickvm]//g')
path_line=$(sed -n 's/^Path=//p' "$entry")
echo "  Exec=$(sed -n 's/^Exec=//p' "$entry")  ->  $exec_line (started from the menu: no folder)"
echo "  Path=$path_line"
as_student=(chroot --userspec=student:student "$root" env -i HOME=/home/student USER=student LOGNAME=student
  SHELL=/bin/sh PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR=/run/user-student)
# The engine's own sandbox needs user namespaces, which the kernel refuses to a
# process in a chroot; there it has to be turned off.
if ! "${as_student[@]}" unshare --user true 2>/dev/null; then
  echo "  no user namespaces in the room (chroot): QTWEBENGINE_DISABLE_SANDBOX=1"
  as_student+=(QTWEBENGINE_DISABLE_SANDBOX=1)
fi
"${as_student[@]}" sh -c 'cd "$1" && exec $2' sh "$path_line" "$exec_line" >"$work/reader.log" 2>&1 &
reader_pid=$!

find_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$reader_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
variation() { import -window root -crop "$1" +repage -colorspace gray -format '%[fx:standard_deviation]' info:; }
above() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }
# Share of the pixels of an area within 4% of a colour.
share_of() { convert "$1" -crop "$2" +repage -alpha set -fuzz 4% -transparent "$3" -channel A -separate -format '%[fx:1-mean]' info:; }
shoot() { import -window root "$shots/$1"; echo "  screenshot: $shots/$1"; }
on_failure() { shoot failure.png; sed 's/^/  reader: /' "$work/reader.log" | tail -n 20; }

splash=$(find_window '^Form2$') || { on_failure; fail "the title window did not appear"; }
geometry=$(xdotool getwindowgeometry --shell "$splash" | tr '\n' ' ')
case "$geometry" in
  *"X=101 Y=74 WIDTH=835 HEIGHT=610"*) echo "  title window at 101,74, 835x610" ;;
  *) on_failure; fail "title window geometry: $geometry" ;;
esac
# Click once the button is painted: its area is then no plain fill.
for _ in $(seq 100); do above "$(variation 217x113+389+442)" 0.05 && break; sleep 0.1; done
shoot title.png
# "Открыть!": 288..505 x 368..481 inside the title window; one click, as a user gives.
xdotool mousemove 497 498 click 1
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Form2$' >/dev/null 2>&1 && { on_failure; fail "one click on Открыть! did not close the title window"; }
echo "  one click on Открыть! closed the title window"

main=$(find_window 'Электронный учебник') || { on_failure; fail "no main window"; }
page=600x250+250+330
for _ in $(seq 150); do above "$(variation $page)" 0.05 && break; sleep 0.1; done
shoot introduction.png
eval "$(xdotool getwindowgeometry --shell "$main")"
window=${WIDTH}x${HEIGHT}+${X}+${Y}
text_page=$(share_of "$shots/introduction.png" "$window" '#fffdf8')
heading=$(share_of "$shots/introduction.png" "$window" '#234a6b')
echo "  main window $window; page colours in it: page #fffdf8 $text_page, heading band #234a6b $heading"
if ! above "$text_page" 0.05 || ! above "$heading" 0.005; then
  on_failure; fail "the introduction's colours are not on screen"
fi
wm_class=$(xprop -id "$main" WM_CLASS | sed 's/.*= //')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
case "$wm_class" in
  *", \"$startup_class\"") echo "  main window WM_CLASS $wm_class: its class is the entry's StartupWMClass=$startup_class" ;;
  *) on_failure; fail "WM_CLASS $wm_class does not match StartupWMClass=$startup_class" ;;
esac

# Exit on the toolbar: left 608, width 73, 16 below the menu.
xdotool mousemove --window "$main" 644 70 click 1
rc=0
timeout 60 tail --pid="$reader_pid" -f /dev/null || { on_failure; fail "the reader did not end after Exit"; }
wait "$reader_pid" || rc=$?
reader_pid=""
[ "$rc" -eq 0 ] || { on_failure; fail "exit code $rc after Exit"; }
echo "  Exit: the reader ended with code 0"

# Without a display, as from a terminal's script: the refusal in words, no box to wait on.
out=$("${as_student[@]}" DISPLAY= textbook-course /home/student 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 2 ] || fail "textbook-course on a folder without Data: exit $rc"
echo "  textbook-course /home/student -> exit 2: $out"
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# --- removal ------------------------------------------------------------------
step "Purging the package and its dependencies"
in_room apt-get purge -y -q textbook >>"$work/apt.log" 2>&1 || fail "purging the package"
in_room dpkg-query -W textbook >/dev/null 2>&1 && fail "dpkg still knows textbook"
left=0
while IFS= read -r f; do
  [ "$f" = /. ] && continue
  if [ -d "$root$f" ] && [ ! -L "$root$f" ]; then
    in_room dpkg-query -S "$f" >/dev/null 2>&1 || { echo "  left: $f/"; left=$((left + 1)); }
  elif [ -e "$root$f" ] || [ -L "$root$f" ]; then
    echo "  left: $f"; left=$((left + 1))
  fi
done <"$work/package-files.txt"
[ "$left" -eq 0 ] || fail "$left paths of the package are left"
echo "  none of the package's $(wc -l <"$work/package-files.txt") paths is left (folders still there belong to other packages)"
# Also what stays only because a package of the base system suggests it (gpg, for apt).
in_room apt-get autoremove --purge -y -q -o APT::AutoRemove::SuggestsImportant=false >>"$work/apt.log" 2>&1 || fail "removing the dependencies"
ls "$root"/var/lib/dpkg/info/textbook.* >/dev/null 2>&1 && fail "dpkg records of textbook are left"
snapshot >"$work/after.txt"
if ! diff "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
  sed -n 's/^/  /; 1,40p' "$work/left.diff"
  fail "the room differs from the one before installing"
fi
echo "  after purging the dependencies too, the room's $(wc -l <"$work/after.txt") paths are those it had before"
echo
echo "package-check: passed"
