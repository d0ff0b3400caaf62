#!/usr/bin/env bash
# Builds the fuzz targets of the password-file reader and the CSV reader with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) apart from the normal build, makes their seed
# corpora and runs each target for a while, even when one stops. Findings are left in build-fuzz/ as
# TARGET-crash-* (and -leak-, -timeout-, -oom-) files, each target's output in TARGET.log.
#
# usage: scripts/fuzz.sh [SECONDS per target, default 600]
# FUZZ_TARGETS="csv_parser_fuzz" runs only the targets named (all are built).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
out=build-fuzz
mkdir -p "$out/obj" "$out/corpus/files" "$out/corpus/bodies" "$out/corpus/csv"

bash scripts/setup.sh clang libclang-rt-14-dev
cxx="${CXX_FUZZ:-clang++}"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# Small pieces, so that short inputs already cross the boundaries of the piecewise body.
cflags="-std=c++20 -g -O1 -DTALLOWIN_PIECE_SIZE=64 -Isrc -Itests/fuzz $(pkg-config --cflags botan-2)"
libs="$(pkg-config --libs botan-2)"

objects=()
for source in src/lx/*.cpp src/core/*.cpp src/passfile/*.cpp src/exchange/*.cpp; do
  object="$out/obj/$(echo "$source" | tr / _).o"
  if [ ! -e "$object" ] || [ "$source" -nt "$object" ]; then
    echo "compiling $source"
    $cxx $cflags $sanitize -fsanitize=fuzzer-no-link -c "$source" -o "$object"
  fi
  objects+=("$object")
done

$cxx $cflags $sanitize tests/fuzz/make_seeds.cpp "${objects[@]}" $libs -o "$out/make_seeds"
for target in passfile_file_fuzz passfile_body_fuzz csv_parser_fuzz csv_import_fuzz; do
  $cxx $cflags $sanitize -fsanitize=fuzzer "tests/fuzz/$target.cpp" "${objects[@]}" $libs \
    -o "$out/$target"
done

"$out/make_seeds" "$out/corpus/files" "$out/corpus/bodies"
# The CSV seeds: the sample exports under the default dialect (the first byte picks the dialect).
for sample in tests/data/import/*.csv; do
  { printf '\x10'; cat "$sample"; } >"$out/corpus/csv/$(basename "$sample")"
  { printf '\x05'; cat "$sample"; } >"$out/corpus/csv/import-$(basename "$sample")"
done

cd "$out"
shopt -s nullglob
# Each target runs even when another has stopped on a finding; the summary gives every result and
# the script fails when any target did.
declare -A corpus=([passfile_file_fuzz]=files [passfile_body_fuzz]=bodies [csv_parser_fuzz]=csv [csv_import_fuzz]=csv)
failed=0
summary=()
for target in ${FUZZ_TARGETS:-passfile_file_fuzz passfile_body_fuzz csv_parser_fuzz csv_import_fuzz}; do
  log="$target.log"
  status=0
  touch "$log.start"
  ./"$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$target-" "corpus/${corpus[$target]}" 2>&1 |
    tee "$log" || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    summary+=("$target: clean, ${runs:-?} executions")
  else
    failed=1
    # Only this run's inputs; those of earlier runs stay where they are.
    artifacts=()
    for input in "$target"-crash-* "$target"-leak-* "$target"-timeout-* "$target"-oom-*; do
      if [ "$input" -nt "$log.start" ]; then artifacts+=("$input"); fi
    done
    summary+=("$target: STOPPED (exit $status), ${runs:-?} executions; inputs: ${artifacts[*]:-none}")
  fi
done

echo
echo "Fuzzing summary ($seconds s per target; logs and inputs in $out/):"
printf '  %s\n' "${summary[@]}"
exit "$failed"
