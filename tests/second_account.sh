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
# Each test in a process of its own, as CTest runs them, six at a time.
each_test() {  # each_test WHO HERE SUITE: the names of the tests that failed, one a line
  "$build/$3" --gtest_list_tests | awk '/^[^ ]/ { s = $1 } /^  / { print s $1 }' |
    (cd "$2" && xargs -P 6 -I '{}' runuser -u "$1" -- env HOME="$2" TMPDIR=/tmp sh -c \
      '"$0" --gtest_filter="$1" >/dev/null 2>&1 || echo "$1"' "$build/$3" '{}')
}
failed=0
for suite in quilm_tests quilm_theme_tests; do
  for who in root "$user"; do
    here=$home
    [ "$who" = root ] && here=$roots
    bad=$(each_test "$who" "$here" "$suite")
    if [ -z "$bad" ]; then
      echo "ok: $suite as $who"
    else
      echo "FAIL: $suite as $who:" $bad
      failed=$((failed + 1))
    fi
  done
done
[ "$failed" = 0 ]
