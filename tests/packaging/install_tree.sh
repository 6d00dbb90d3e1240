#!/usr/bin/env bash
# install_tree.sh BUILD_DIR: `cmake --install` into a staging prefix and into a
# DESTDIR for /usr; every file a desktop needs is there, the icons have their
# sizes, the desktop entry names the prefix it was installed to, and the desktop
# entry and metainfo pass their validators, and the entry names the class of
# the program's windows.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
MULTIARCH=$(gcc -print-multiarch)

expected_files() { # PREFIX
  local p=$1
  echo "$p/bin/textbook" "$p/bin/textbook-course" \
       "$p/libexec/textbook/textbook-check" "$p/libexec/textbook/textbook-refusal" \
       "$p/lib/$MULTIARCH/textbook/libtextbook-browser.so" \
       "$p/share/applications/textbook.desktop" \
       "$p/share/metainfo/example.textbook.reader.metainfo.xml" \
       "$p/share/man/man1/textbook.1.gz" "$p/share/man/man1/textbook-course.1.gz" \
       "$p/share/doc/textbook/copyright" "$p/share/doc/textbook/changelog.gz" \
       "$p/share/icons/hicolor/scalable/apps/textbook.svg" \
       "$p/share/textbook/course/Data/Введение.mht"
}

check_tree() { # ROOT PREFIX: files installed under ROOT for PREFIX
  local root=$1 prefix=$2 f px size entry
  for f in $(expected_files "$root$prefix"); do
    [ -e "$f" ] || fail "not installed: $f"
  done
  [ -x "$root$prefix/bin/textbook-course" ] || fail "launcher not executable"
  [ "$(find "$root$prefix/share/textbook/course/Data" -name '*.mht' | wc -l)" -eq 12 ] || fail "not twelve pages"
  for px in 16 24 32 48 64 128 256; do
    f="$root$prefix/share/icons/hicolor/${px}x${px}/apps/textbook.png"
    size=$(identify -format '%wx%h' "$f") || fail "no icon $f"
    [ "$size" = "${px}x${px}" ] || fail "$f is $size"
  done
  entry="$root$prefix/share/applications/textbook.desktop"
  grep -qx "Exec=$prefix/bin/textbook-course %f" "$entry" || fail "Exec in $entry: $(grep ^Exec "$entry")"
  grep -qx "Path=$prefix/share/textbook/course" "$entry" || fail "Path in $entry: $(grep ^Path "$entry")"
  desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
  appstreamcli validate --no-net "$root$prefix/share/metainfo/example.textbook.reader.metainfo.xml" \
    || fail "appstreamcli validate"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
             "$root$prefix/share/man/man1/textbook.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "manual page: $warnings"
}

# A staging prefix of its own.
cmake --install "$build" --prefix "$work/stage" >/dev/null
check_tree "" "$work/stage"
echo "ok   staging prefix $work/stage"

# The entry's StartupWMClass is the class of the windows the installed program
# maps: a desktop matches them by it (one task-bar icon, the launch feedback
# ended when the window comes).
startup_class=$(sed -n 's/^StartupWMClass=//p' "$work/stage/share/applications/textbook.desktop")
# On a session bus of its own and with a home of its own, as write_nothing.sh
# runs it: nothing is started on demand or left behind for the machine's user.
mkdir -p "$work/home"
wm_class=$(cd "$work/stage/share/textbook/course" && export HOME=$work/home && unset TEXTBOOK_BROWSER_MODULE &&
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- sh -c '
    "$1" >/dev/null 2>&1 & pid=$!
    w=$(timeout 60 xdotool search --sync --onlyvisible --classname textbook | head -n 1)
    [ -z "$w" ] || xprop -id "$w" WM_CLASS
    # The browser module, found beside the installed program and loaded.
    for _ in $(seq 300); do grep -qF "$2" /proc/$pid/maps 2>/dev/null && { echo "module loaded"; break; }; sleep 0.1; done
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; true' sh "$work/stage/bin/textbook" \
    "$work/stage/lib/$MULTIARCH/textbook/libtextbook-browser.so") || true
case "$wm_class" in
  *", \"$startup_class\""*) ;;
  *) fail "StartupWMClass=$startup_class, but the installed program's window has ${wm_class:-no WM_CLASS}" ;;
esac
echo "ok   StartupWMClass=$startup_class is the class of the program's windows"
case "$wm_class" in
  *"module loaded") ;;
  *) fail "the installed program did not load its browser module from lib/$MULTIARCH/textbook" ;;
esac
echo "ok   the installed program loads its browser module from lib/$MULTIARCH/textbook"

# /usr, staged with DESTDIR as a package build does.
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >/dev/null
check_tree "$work/dest" /usr
echo "ok   DESTDIR for /usr"

# The installed launcher refuses a folder without Data.
mkdir "$work/empty"
# No display: a refusal would otherwise wait in its box on the screen.
if out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/stage/bin/textbook-course" "$work/empty" 2>&1); then fail "launcher accepted $work/empty"; else rc=$?; fi
[ "$rc" -eq 2 ] || fail "launcher exit $rc for a folder without Data"
case "$out" in *"has no Data folder"*) ;; *) fail "launcher said: $out" ;; esac
echo "ok   installed launcher: exit 2 without Data"

# The installed launcher finds its check beside it: the sample course is complete.
"$work/stage/bin/textbook-course" --check "$work/stage/share/textbook/course" >"$work/check.txt" \
  || fail "check of the installed sample course: $(cat "$work/check.txt")"
grep -q "курс полон" "$work/check.txt" || fail "check said: $(cat "$work/check.txt")"
echo "ok   installed launcher: --check finds the sample course complete"

# Folders: the reader is offered for them ("Open with") only by the user's
# choice, never as the default. Freedesktop MIME rules make any program that
# declares inode/directory the default when no file manager declares it.
! grep -q '^MimeType=.*inode/directory' "$work/stage/share/applications/textbook.desktop" \
  || fail "the desktop entry declares folders"
if command -v gio >/dev/null; then
  mkdir -p "$work/home"
  # The cache a package's trigger writes; without it gio reads no associations at all.
  update-desktop-database "$work/stage/share/applications"
  default=$(HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
            XDG_CONFIG_DIRS=$work/none XDG_DATA_DIRS=$work/stage/share gio mime inode/directory 2>&1 || true)
  case $default in *textbook*) fail "folders open with the reader: $default" ;; esac
  echo "ok   the reader is no folder handler: $(echo "$default" | head -1)"
fi
