#!/usr/bin/env bash
# launcher.sh TEXTBOOK_COURSE: the launcher's argument handling. The launcher is
# copied into a fake installation whose "reader" only reports where it was started.
set -euo pipefail
launcher=$1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/usr/bin" "$root/usr/share/textbook/course/Data"
cp "$launcher" "$root/usr/bin/textbook-course"
cat >"$root/usr/bin/textbook" <<'EOF'
#!/bin/sh
echo "started in $(pwd) with $# arguments"
exit "${READER_EXIT:-0}"
EOF
chmod +x "$root/usr/bin/textbook"
run="$root/usr/bin/textbook-course"

course="$root/Курс сетей"
mkdir -p "$course/Data" "$root/no-data/data"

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
check "DIR without Data (a lower-case data does not count)" 2 "" "$root/no-data has no Data folder" -- "$run" "$root/no-data"
check "DIR that does not exist" 2 "" "$root/missing: no such folder" -- "$run" "$root/missing"
check "two arguments" 2 "" "usage: textbook-course [DIR]" -- "$run" "$course" "$course"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
