#!/usr/bin/env bash
# Kills tallowin-cli at random moments while it replaces files: `passwd` on a password file of
# 100,000 accounts and `decrypt --force` of a 64 MiB file over an existing target. After every kill
# the target must be the whole old or the whole new file, its backup a whole earlier version, and
# once a run completes no temporary file may be left in the folder. Not part of ctest: it takes
# minutes.
# usage: bash scripts/kill_test.sh [KILLS_PER_COMMAND] [BUILD_DIR]   (default 200, build)
# Exit code 0 when no target was damaged and no temporary file outlived a completed run.
set -euo pipefail

kills=${1:-200}
build=${2:-build}
cli=$(realpath "$build/tallowin-cli")
work=$(mktemp -d "${TMPDIR:-/tmp}/tallowin-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

corrupt=0 killed=0 completed=0 failed=0
after_kill=0  # kills after which a temporary file was in the folder
after_run=0   # completed runs after which one was still there

temporaries() { find . -maxdepth 1 -name '*.tmp' | wc -l; }
checksum() { sha256sum "$1" | cut -d' ' -f1; }
now() { date +%s.%N; }
# A random number of seconds below $1.
moment() { awk -v limit="$1" -v seed="$RANDOM$RANDOM" 'BEGIN { srand(seed); printf "%.4f", rand() * limit }'; }

# Runs tallowin-cli with standard input from file $1, kills it with SIGKILL after $2 seconds
# unless it has ended; sets `outcome` to "killed", "ok" or "failed".
run_and_kill() {
  local input=$1 after=$2
  shift 2
  "$cli" "$@" <"$input" >/dev/null 2>&1 &
  local pid=$!
  sleep "$after"
  kill -KILL "$pid" 2>/dev/null || true
  local status=0
  # Quiet, so that the shell does not report each killed job.
  wait "$pid" 2>/dev/null || status=$?
  case $status in
    137) outcome=killed; killed=$((killed + 1)) ;;
    0) outcome=ok; completed=$((completed + 1)) ;;
    *) outcome=failed; failed=$((failed + 1)) ;;
  esac
}

# Counts the temporary files after a run: any after a completed run is a fault.
check_temporaries() {
  local left
  left=$(temporaries)
  if [ "$left" -gt 0 ]; then
    if [ "$outcome" = killed ]; then after_kill=$((after_kill + 1)); else after_run=$((after_run + 1)); fi
  fi
}

echo "== passwd on a file of 100,000 accounts"
awk 'BEGIN {
  printf "{\"Encrypted\": true, \"Algorithm\": \"Blowfish\", \"Accounts\": [";
  for (i = 0; i < 100000; i++)
    printf "%s{\"Name\": \"Account %06d\", \"Username\": \"user%d\", \"Passphrase\": \"secret %d\", \"URL\": \"https://example.org/%d\", \"Memo\": \"memo %d\"}", (i ? "," : ""), i, i, i, i, i;
  printf "]}\n";
}' >accounts.json
{ cat accounts.json; echo 'first passphrase'; } >load.in
"$cli" load big.ack <load.in >/dev/null
echo 'first passphrase' >first.in
expected_list=$("$cli" list big.ack <first.in | sha256sum)
printf 'first passphrase\nsecond passphrase\n' >to_second.in
printf 'second passphrase\nfirst passphrase\n' >to_first.in
echo 'second passphrase' >second.in

start=$(now)
"$cli" passwd big.ack <to_second.in >/dev/null
passwd_time=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
current=second
echo "one passwd takes ${passwd_time}s"

# Runs that end before their kill do not count: the loop goes on until `kills` kills are done.
for ((i = 0; killed < kills; i++)); do
  old=$(checksum big.ack)
  if [ "$current" = second ]; then change=to_first.in next=first.in; else change=to_second.in next=second.in; fi
  run_and_kill "$change" "$(moment "$(awk -v t="$passwd_time" 'BEGIN { print t * 1.2 }')")" \
    passwd big.ack
  if [ "$(checksum big.ack)" != "$old" ]; then
    # Changed: it must be the whole new file, readable with the new passphrase.
    if [ "$("$cli" list big.ack <"$next" 2>/dev/null | sha256sum)" = "$expected_list" ]; then
      if [ "$current" = second ]; then current=first; else current=second; fi
    else
      corrupt=$((corrupt + 1))
      echo "corrupt password file after kill $i"
    fi
  elif [ "$outcome" = ok ]; then
    corrupt=$((corrupt + 1))
    echo "a completed passwd left the file unchanged (run $i)"
  fi
  # The backup, once there, is always a whole earlier version, under one passphrase or the other.
  if [ -e big.ack.bak ] &&
    [ "$("$cli" list big.ack.bak <first.in 2>/dev/null | sha256sum)" != "$expected_list" ] &&
    [ "$("$cli" list big.ack.bak <second.in 2>/dev/null | sha256sum)" != "$expected_list" ]; then
    corrupt=$((corrupt + 1))
    echo "unreadable backup after kill $i"
  fi
  check_temporaries
done
if [ "$current" = second ]; then final=to_first.in; else final=to_second.in; fi
"$cli" passwd big.ack <"$final" >/dev/null
passwd_left=$(temporaries)
echo "kills: $killed, completed: $completed, failed: $failed; temporary files after a kill: $after_kill, after a completed run: $after_run, after the last run: $passwd_left"

echo "== decrypt --force of 64 MiB over an existing target"
p_killed=$killed p_completed=$completed
head -c $((64 << 20)) /dev/urandom >one.bin
head -c $((64 << 20)) /dev/urandom >two.bin
echo 'file passphrase' >file.in
"$cli" encrypt one.bin one.vxc <file.in >/dev/null
"$cli" encrypt two.bin two.vxc <file.in >/dev/null
sum_one=$(checksum one.bin) sum_two=$(checksum two.bin)
cp one.bin target.bin
start=$(now)
"$cli" decrypt two.vxc target.bin --force <file.in >/dev/null
decrypt_time=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
current=two
echo "one decrypt takes ${decrypt_time}s"

for ((i = 0; killed - p_killed < kills; i++)); do
  if [ "$current" = one ]; then source=two.vxc; else source=one.vxc; fi
  run_and_kill file.in "$(moment "$(awk -v t="$decrypt_time" 'BEGIN { print t * 1.2 }')")" \
    decrypt "$source" target.bin --force
  sum=$(checksum target.bin)
  if [ "$sum" = "$sum_one" ]; then
    now_holds=one
  elif [ "$sum" = "$sum_two" ]; then
    now_holds=two
  else
    now_holds=corrupt
    corrupt=$((corrupt + 1))
    echo "corrupt target after kill $i"
  fi
  if [ "$outcome" = ok ] && [ "$now_holds" = "$current" ]; then
    corrupt=$((corrupt + 1))
    echo "a completed decrypt left the target unchanged (run $i)"
  fi
  [ "$now_holds" != corrupt ] && current=$now_holds
  check_temporaries
done
"$cli" decrypt one.vxc target.bin --force <file.in >/dev/null
decrypt_left=$(temporaries)
echo "kills: $((killed - p_killed)), completed: $((completed - p_completed)); temporary files after the last run: $decrypt_left"

echo "== total: kills $killed, completed runs $completed, failed runs $failed, corrupt targets $corrupt," \
  "kills followed by a temporary file $after_kill, completed runs followed by one $after_run," \
  "left at the end $((passwd_left + decrypt_left))"
[ "$corrupt" -eq 0 ] && [ "$failed" -eq 0 ] && [ "$after_run" -eq 0 ] &&
  [ $((passwd_left + decrypt_left)) -eq 0 ]
