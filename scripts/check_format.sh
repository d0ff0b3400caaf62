#!/usr/bin/env bash
# Checks that every C++ source and header under src, tests and bench is formatted as the root's
# .clang-format says. Lists the files that are not and fails; `clang-format -i FILE` fixes one.
# CLANG_FORMAT names another clang-format than the one on the PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
clang_format="${CLANG_FORMAT:-clang-format}"

mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  sort -z)
# One run over every file, so that all findings show at once; --Werror makes a finding fail it.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --dry-run --Werror 2>&1) ||
  status=$?
if [ "$status" -eq 0 ] && [ -z "$report" ]; then
  echo "format: all ${#files[@]} files match .clang-format"
  exit 0
fi

# Findings read "FILE:LINE:COLUMN: error: code should be clang-formatted [...]", each followed by
# the line and a caret; without any, clang-format itself failed and its output is shown whole.
flagged=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<<"$report" | sort -u)
if [ -z "$flagged" ]; then
  echo "$report" >&2
  echo "format: $clang_format failed (exit $status)" >&2
  exit 1
fi
echo "format: $(wc -l <<<"$flagged") of ${#files[@]} files differ from .clang-format:" >&2
sed 's/^/  /' <<<"$flagged" >&2
echo "format: clang-format -i FILE fixes one; clang-format --dry-run FILE shows where" >&2
exit 1
