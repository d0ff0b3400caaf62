#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree: every file in its place, the
# desktop entry, file types, AppStream data and manual pages well formed (with each checker that
# is installed), and the browsers' host manifests naming the installed host.
# Usage: install_tree_test.sh BUILD_DIR
set -uo pipefail

build=$1
prefix=$(mktemp -d /tmp/tallowin-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

for f in bin/tallowin bin/tallowin-cli lib/tallowin/tallowin-host; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
[ -e "$prefix/bin/tallowin-host" ] && fail "tallowin-host is on the PATH"

expected=(
  share/applications/tallowin.desktop
  share/mime/packages/tallowin.xml
  share/metainfo/io.github.tallowin.Tallowin.metainfo.xml
  share/icons/hicolor/scalable/apps/tallowin.svg
  share/icons/hicolor/scalable/mimetypes/application-x-tallowin-accounts.svg
  share/icons/hicolor/scalable/mimetypes/application-x-tallowin-crypted.svg
  share/tallowin/browser/chromium/manifest.json
  share/tallowin/browser/chromium/background.js
  share/tallowin/browser/firefox/manifest.json
  share/tallowin/browser/firefox/background.js
  share/tallowin/browser/tallowin-firefox.zip
  share/doc/tallowin/copyright
  share/bash-completion/completions/tallowin-cli
  etc/chromium/native-messaging-hosts/tallowin_host.json
  lib/mozilla/native-messaging-hosts/tallowin_host.json
)
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || fail "$f is missing or empty"
done

# Manual pages, plain or gzipped; each must render without a single warning.
for page in tallowin tallowin-cli; do
  base="$prefix/share/man/man1/$page.1"
  if [ -f "$base" ]; then
    text=$(cat "$base")
  elif [ -f "$base.gz" ]; then
    text=$(gzip -dc "$base.gz")
  else
    fail "manual page $page.1 is missing"
    continue
  fi
  if command -v groff >/dev/null; then
    warnings=$(printf '%s\n' "$text" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
  fi
  # The CLI page documents every command the program lists.
  if [ "$page" = tallowin-cli ]; then
    commands=$("$prefix/bin/tallowin-cli" --help | sed -n 's/^  tallowin-cli \([a-z-]*\).*/\1/p')
    [ -n "$commands" ] || fail "tallowin-cli --help lists no commands"
    for c in $commands; do
      printf '%s\n' "$text" | grep -q "^\.BI\? ${c//-/\\\\-}\b\|fB${c//-/\\\\-}\\\\fR" ||
        fail "tallowin-cli.1 does not document $c"
    done
  fi
done

# The completion offers the installed program's commands and a command's options.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tallowin_cli
           printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/tallowin-cli" \
    "$prefix/bin/tallowin-cli" "$@"
}
grep -qx search <<<"$(complete_words se)" || fail "the bash completion does not offer search"
grep -qx -- --match-case <<<"$(complete_words search x.ack text --m)" ||
  fail "the bash completion does not offer the options of search"

version=$("$prefix/bin/tallowin-cli" --version) || fail "installed tallowin-cli --version failed"
grep -q "1\.1" <<<"$version" || fail "unexpected version: $version"

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/tallowin.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net \
    "$prefix/share/metainfo/io.github.tallowin.Tallowin.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
fi
# The file types compile into a MIME database that knows both globs and both signatures.
if command -v update-mime-database >/dev/null; then
  data=$(mktemp -d)
  mime="$data/mime"
  mkdir -p "$mime/packages"
  cp "$prefix/share/mime/packages/tallowin.xml" "$mime/packages/"
  # Named in XDG_DATA_DIRS, the database is not warned about as one nobody reads.
  if out=$(XDG_DATA_DIRS="$data" update-mime-database "$mime" 2>&1) && [ -z "$out" ]; then
    grep -q 'application/x-tallowin-accounts:\*\.ack' "$mime/globs" || fail "no *.ack glob"
    grep -q 'application/x-tallowin-crypted:\*\.vxc' "$mime/globs" || fail "no *.vxc glob"
    grep -qa 'ACKPF' "$mime/magic" || fail "no password-file signature"
    grep -qa 'ACKCF' "$mime/magic" || fail "no encrypted-file signature"
  else
    fail "update-mime-database: $out"
  fi
  rm -rf "$data"
fi

# The manifests name the host of this prefix and the add-on's ids.
host="$prefix/lib/tallowin/tallowin-host"
for m in etc/chromium/native-messaging-hosts lib/mozilla/native-messaging-hosts; do
  file="$prefix/$m/tallowin_host.json"
  [ -f "$file" ] || continue
  grep -qF "\"path\": \"$host\"" "$file" || fail "$m/tallowin_host.json does not name $host"
  grep -qF '"name": "tallowin_host"' "$file" || fail "$m/tallowin_host.json has another name"
  grep -qF '"type": "stdio"' "$file" || fail "$m/tallowin_host.json is not stdio"
done
grep -qF '"chrome-extension://fkdkkbfigmmllkgljpnkpkkdpeidbdcg/"' \
  "$prefix/etc/chromium/native-messaging-hosts/tallowin_host.json" ||
  fail "the Chromium manifest does not allow the add-on"
grep -qF '"bridge@tallowin.invalid"' \
  "$prefix/lib/mozilla/native-messaging-hosts/tallowin_host.json" ||
  fail "the Firefox manifest does not allow the add-on"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree in order"
