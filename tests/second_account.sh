#!/bin/sh
# The in-process suites (quilm_tests, quilm_theme_tests) run by root and then by a second,
# unprivileged account on the same machine: every scratch file of a test is in a folder of its
# own (mkdtemp), so nothing that one account's run leaves in the shared temporary folder is in
# the other's way. Needs root to make the account (status 77, skipped, otherwise); the account
# is made and removed under /tmp/quilm-system.lock, which other jobs that add accounts share.
# Usage: second_account.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
  echo "skipped: a second account needs root, useradd and runuser"
  exit 77
fi
user=quilm2nd$$
home=$(mktemp -d)
roots=$(mktemp -d)  # root's working folder (a test may write there, as in a build folder)
cleanup() {
  flock /tmp/quilm-system.lock userdel "$user" 2>/dev/null || :
  rm -rf "$home" "$roots"
}
trap cleanup EXIT
flock /tmp/quilm-system.lock useradd -M -d "$home" -s /bin/sh "$user"
chown "$user" "$home"
chmod 700 "$home"
failed=0
for suite in quilm_tests quilm_theme_tests; do
  for who in root "$user"; do
    log=$(mktemp)
    here=$home
    [ "$who" = root ] && here=$roots
    if (cd "$here" && runuser -u "$who" -- env HOME="$here" TMPDIR=/tmp "$build/$suite" --gtest_brief=1) >"$log" 2>&1; then
      echo "ok: $suite as $who"
    else
      echo "FAIL: $suite as $who"
      tail -n 40 "$log"
      failed=$((failed + 1))
    fi
    rm -f "$log"
  done
done
[ "$failed" = 0 ]
