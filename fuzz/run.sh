#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# SECONDS. Inputs that crash are saved in fuzz/crashes/<target>/, where the
# replay tests of the normal build pick them up as regression cases.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
# FUZZ_BUILD and FUZZ_TARGETS pick another build folder and fewer targets.
build=${FUZZ_BUILD:-$root/build-fuzz}
read -r -a targets <<<"${FUZZ_TARGETS:-skin_package skin_options archive_parser part_resolver archive_headers}"
build_targets=()
for target in "${targets[@]}"; do
  case $target in skin_*) build_targets+=(skin_4444_package skin_packer) ;; esac
  build_targets+=("fuzz_$target")
done

# The build runs our own generators, instrumented too: leaks at their exit are no finding.
export ASAN_OPTIONS=detect_leaks=0
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEXTBOOK_LIBFUZZER=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$build" --target "${build_targets[@]}"

stage=$build/assets/skin/4444
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus=$build/fuzz/corpus/$target
  crashes=$root/fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  case $target in
    skin_package)
      cp "$build/assets/skin/4444.asz" "$corpus/4444.asz"
      "$build/tools/skin-packer/skin_packer" "$corpus/options-only.asz" "$stage" Options.dat ;;
    skin_options)
      cp "$root/assets/skin/4444/Options.ini" "$corpus/Options.ini"
      cp "$stage/Options.dat" "$corpus/Options.dat" ;;
    archive_parser|part_resolver)
      cp "$root"/fuzz/seeds/archive/* "$corpus/"
      if [ -d "$root/../shared/corpus" ]; then
        find "$root/../shared/corpus" -type f ! -name MANIFEST.tsv ! -name README.md -print0 |
          while IFS= read -r -d '' f; do cp "$f" "$corpus/corpus-$(basename "$f" | tr ' ' _)"; done
      fi ;;
    archive_headers)
      cp "$root"/fuzz/seeds/archive_headers/* "$corpus/" ;;
  esac
  dict=$root/fuzz/$target.dict
  extra=()
  case $target in
    # Archives of the corpus run to a megabyte; mutating pieces of them finds more per second.
    archive_parser|part_resolver) dict=$root/fuzz/archive.dict; extra=(-max_len=65536) ;;
    # Each input is expanded to an archive of up to 24 MB: the piece stays short.
    archive_headers) dict=$root/fuzz/archive.dict; extra=(-max_len=4096) ;;
  esac
  before=$(find "$crashes" -type f | wc -l)
  log=$build/fuzz/$target.log
  set +e
  "$build/fuzz/fuzz_$target" "$corpus" "$crashes" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -dict="$dict" -artifact_prefix="$crashes/" \
    -print_final_stats=1 "${extra[@]}" >"$log" 2>&1
  code=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(( $(find "$crashes" -type f | wc -l) - before ))
  echo "$target: ${runs:-?} executions, $found new finding(s), exit $code (log: $log)"
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -E "^(==|SUMMARY|.*runtime error)" "$log" | head -20 || true
  fi
done
exit $status
