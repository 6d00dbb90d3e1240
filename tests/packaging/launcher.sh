#!/usr/bin/env bash
# launcher.sh TEXTBOOK_COURSE: the launcher's argument handling. The launcher is
# copied into a fake installation whose "reader" only reports where it was started.
set -euo pipefail
launcher=$1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/usr/bin" "$root/usr/share/textbook/course/Data" "$root/usr/libexec/textbook" "$root/tools"
cp "$launcher" "$root/usr/bin/textbook-course"
# The refusal box and desktop notifications only say what they were asked to show.
cat >"$root/usr/libexec/textbook/textbook-refusal" <<'EOF'
#!/bin/sh
echo "box: $1" >>"$SHOWN"
EOF
cat >"$root/usr/libexec/textbook/textbook-check" <<'EOF'
#!/bin/sh
echo "checked $1"
exit 1
EOF
cat >"$root/tools/notify-send" <<'EOF'
#!/bin/sh
[ -n "${NOTIFICATIONS:-}" ] || exit 1
for last; do :; done
echo "notification: $last" >>"$SHOWN"
EOF
chmod +x "$root/usr/libexec/textbook/"* "$root/tools/notify-send"
export SHOWN=$root/shown PATH="$root/tools:$PATH"
cat >"$root/usr/bin/textbook" <<'EOF'
#!/bin/sh
echo "started in $(pwd) with $# arguments"
exit "${READER_EXIT:-0}"
EOF
chmod +x "$root/usr/bin/textbook"
run="$root/usr/bin/textbook-course"

course="$root/Курс сетей"
mkdir -p "$course/Data" "$root/windows/data" "$root/no-data/Data.old"

failures=0
passes=0
# check NAME EXPECTED_CODE EXPECTED_STDOUT EXPECTED_STDERR_PART -- COMMAND...
check() {
  local name=$1 code=$2 out=$3 err=$4
  shift 5
  local got_out got_err got_code=0
  got_out=$("$@" 2>"$root/stderr") || got_code=$?
  got_err=$(cat "$root/stderr")
  if [ "$got_code" != "$code" ] || [ "$got_out" != "$out" ] || [[ "$got_err" != *"$err"* ]]; then
    echo "FAIL $name: code $got_code, stdout '$got_out', stderr '$got_err'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
    passes=$((passes + 1))
  fi
}

check "no DIR: the installed sample course" 0 "started in $root/usr/share/textbook/course with 0 arguments" "" -- "$run"
check "DIR with Data, blanks and Cyrillic" 0 "started in $course with 0 arguments" "" -- "$run" "$course"
check "relative DIR" 0 "started in $course with 0 arguments" "" -- sh -c 'cd "$1" && "$2" "Курс сетей"' sh "$root" "$run"
check "through a link elsewhere" 0 "started in $root/usr/share/textbook/course with 0 arguments" "" -- \
  sh -c 'ln -s "$1" "$2/link" && "$2/link"' sh "$run" "$root"
check "the reader's exit code passes through" 3 "started in $course with 0 arguments" "" -- env READER_EXIT=3 "$run" "$course"
check "DIR with a lower-case data, as Windows writes it" 0 "started in $root/windows with 0 arguments" "" -- \
  "$run" "$root/windows"
check "DIR without Data" 2 "" "$root/no-data has no Data folder" -- env -u DISPLAY -u WAYLAND_DISPLAY "$run" "$root/no-data"
check "--check DIR runs the check" 1 "checked $course" "" -- "$run" --check "$course"
check "--check without DIR" 2 "" "usage: textbook-course [DIR]" -- "$run" --check
check "DIR that does not exist" 2 "" "$root/missing: no such folder" -- "$run" "$root/missing"
check "two arguments" 2 "" "usage: textbook-course [DIR]" -- "$run" "$course" "$course"

# Started from a desktop (standard error goes nowhere a user reads, a display is
# there), a refusal is also shown on the screen; without a display it is not.
# shown NAME DISPLAY NOTIFICATIONS EXPECTED_SHOWN
shown() {
  local name=$1 display=$2 notifications=$3 expected=$4 got
  rm -f "$SHOWN"
  env -u WAYLAND_DISPLAY DISPLAY="$display" NOTIFICATIONS="$notifications" "$run" "$root/no-data" >/dev/null 2>&1 || true
  got=$(cat "$SHOWN" 2>/dev/null || true)
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name: shown '$got'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
    passes=$((passes + 1))
  fi
}
message="В папке «$root/no-data» нет папки Data со страницами учебника. Откройте папку курса — ту, в которой лежит папка Data."
shown "from the desktop, with a notification service" :99 yes "notification: $message"
shown "from the desktop, without one: the error box" :99 "" "box: $message"
shown "without a display: standard error only" "" "" ""

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
