#!/bin/sh
# Runs each fuzz target for a while, seeded with its corpus in the repository (new inputs go to
# a scratch copy, the repository's corpus is left as it is). A finding fails the run and leaves
# its input in BUILD_DIR/fuzz-artifacts/.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [target ...]   (targets: temes letras import; default all)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
secs=$2
shift 2
[ $# -gt 0 ] || set -- temes letras import
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for t in "$@"; do
  case "$t" in
    temes) corpus=themes ;;
    letras) corpus=letras ;;
    import) corpus=import ;;
    *) echo "fuzz: no target $t"; exit 2 ;;
  esac
  mkdir "$work/$t"
  status=0
  "$build/fuzz/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
    "$work/$t" "$root/fuzz/corpus/$corpus" > "$work/$t.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
  cov=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$work/$t.log" | tail -n 1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$t: ${secs} s, ${runs:-?} inputs, coverage ${cov:-?} edges, no finding"
  else
    echo "fuzz_$t: FINDING (status $status); input kept in $artifacts/"
    grep -vE '^(#|INFO|MS:|stat::|	)' "$work/$t.log" | head -n 60
    failed=1
  fi
done
exit "$failed"
