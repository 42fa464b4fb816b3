#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the release (made again from
# the committed sources and compared), host unit and contract tests (plain and with sanitizers),
# clang-tidy, short fuzz runs, and the end-to-end tests of prereq.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --tests

echo "== the layers: every include points down"
/usr/bin/python3 scripts/check-layers.py

echo "== the release: built again from the committed sources elsewhere, signed, byte-identical"
if [ -z "$(git status --porcelain)" ]; then
  tests/release/check.sh
elif [ "${CI:-}" = true ]; then
  git status --short
  echo "the release check needs a tree without uncommitted changes" >&2
  exit 1
else
  echo "skipped: this tree has uncommitted changes (CI checks the release in its clean clone)"
fi

# ctest prints every failing test with its output; a passing run ends with its summary.
host_tests() {
  local log=build/$1.log
  if ! cmake --workflow --preset "$1" >"$log" 2>&1; then
    grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" | tail -n 150
    echo "preset $1 failed; full output in $log" >&2
    exit 1
  fi
  tail -n 3 "$log"
}
echo "== host unit and contract tests"
host_tests host
echo "== clang-tidy over src/"
./scripts/tidy.sh
echo "== host tests with AddressSanitizer and UndefinedBehaviorSanitizer"
host_tests host-asan
echo "== host tests with ThreadSanitizer"
host_tests host-tsan

echo "== fuzzing (${PREREQ_FUZZ_SECONDS:=15} s per target)"
for target in build/fuzz/tests/fuzz/fuzz_*; do
  name=$(basename "$target")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  if ! "$target" -max_total_time="$PREREQ_FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build/fuzz/ "$corpus" >"build/fuzz/$name.log" 2>&1; then
    tail -n 30 "build/fuzz/$name.log"
    echo "fuzz target $name failed"
    exit 1
  fi
  echo "$name: $(grep -o 'Done [0-9]* runs' "build/fuzz/$name.log" | tail -n 1), no findings"
done

echo "== end-to-end tests of prereq.exe under Wine"
workers=$(nproc)
[ "$workers" -lt 4 ] && workers=4
[ "$workers" -gt 8 ] && workers=8
cd tests/e2e
exec /usr/bin/python3 -m pytest -q -n "$workers" -rfEs
