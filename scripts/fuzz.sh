#!/usr/bin/env bash
# Builds the password-file reader's fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) apart from the normal build, makes their seed corpora and runs each
# target for a while. Crashes are left in build-fuzz/ as crash-* files.
#
# usage: scripts/fuzz.sh [SECONDS per target, default 600]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
out=build-fuzz
mkdir -p "$out/obj" "$out/corpus/files" "$out/corpus/bodies"

bash scripts/setup.sh clang libclang-rt-14-dev
cxx="${CXX_FUZZ:-clang++}"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# Small pieces, so that short inputs already cross the boundaries of the piecewise body.
cflags="-std=c++20 -g -O1 -DTALLOWIN_PIECE_SIZE=64 -Isrc -Itests/fuzz $(pkg-config --cflags botan-2)"
libs="$(pkg-config --libs botan-2)"

objects=()
for source in src/lx/*.cpp src/core/*.cpp src/passfile/*.cpp; do
  object="$out/obj/$(echo "$source" | tr / _).o"
  if [ ! -e "$object" ] || [ "$source" -nt "$object" ]; then
    echo "compiling $source"
    $cxx $cflags $sanitize -fsanitize=fuzzer-no-link -c "$source" -o "$object"
  fi
  objects+=("$object")
done

$cxx $cflags $sanitize tests/fuzz/make_seeds.cpp "${objects[@]}" $libs -o "$out/make_seeds"
for target in passfile_file_fuzz passfile_body_fuzz; do
  $cxx $cflags $sanitize -fsanitize=fuzzer "tests/fuzz/$target.cpp" "${objects[@]}" $libs \
    -o "$out/$target"
done

"$out/make_seeds" "$out/corpus/files" "$out/corpus/bodies"

cd "$out"
./passfile_file_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 corpus/files
./passfile_body_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 corpus/bodies
