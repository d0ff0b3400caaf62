#!/usr/bin/env bash
# Times `tallowin-cli encrypt` of a 256 MiB file against `openssl enc -bf-cbc` on the same file.
# The two commands alternate, so that load from other processes falls on both alike.
# Usage: bench/cli_encrypt_vs_openssl.sh [CLI] [FOLDER] [RUNS]
set -euo pipefail
cli=${1:-build-release/tallowin-cli}
folder=${2:-/tmp}
runs=${3:-6}
cli=$(realpath "$cli")
work=$(mktemp -d "$folder/tallowin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c $((256 << 20)) /dev/urandom >big.bin
echo "benchmark passphrase" >pass.txt

TIMEFORMAT="%R %U %S"
measure() { { time "$@" >/dev/null 2>&1; } 2>&1; }
for _ in $(seq "$runs"); do
  echo "cli $(measure sh -c "'$cli' encrypt big.bin big.vxc --force <pass.txt")"
  echo "openssl $(measure openssl enc -bf-cbc -provider legacy -provider default \
    -K 000102030405060708090a0b0c0d0e0f -iv 0001020304050607 -nopad -in big.bin -out big.ossl)"
done | awk '
  { wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " ($3 + $4); n[$1]++
    w[$1, n[$1]] = $2; c[$1, n[$1]] = $3 + $4 }
  function median(a, k, m,   i, j, t, v) {
    for (i = 1; i <= m; i++) v[i] = a[k, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  END {
    for (k in n) printf "%-8s wall median %.2f s, CPU median %.2f s (wall:%s)\n", k, median(w, k, n[k]), median(c, k, n[k]), wall[k]
  }'
