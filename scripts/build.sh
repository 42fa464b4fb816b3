#!/usr/bin/env bash
# Builds prereq.exe and prereq-lint.exe (build/win32/, by clang), the host prereq-lint for build
# servers (build/host/prereq-lint) and, with --tests, every test build too: the same sources by
# mingw-w64's GCC with warnings as errors (build/win32-gcc, built only), the Wine contract tests
# and test helpers (build/win32-tests) and the fuzz targets (build/fuzz). A failing
# step prints its errors; the rest of its output goes to build/<step>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mkdir -p build

# Runs one build step with its output in build/NAME.log; a failing step prints its errors.
step() {
  local name=$1
  shift
  local log=build/$name.log
  if ! "$@" >"$log" 2>&1; then
    grep -E -A8 ': error|FAILED:|CMake Error' "$log" | head -n 80 || tail -n 60 "$log"
    echo "build of $name failed; full output in $log" >&2
    exit 1
  fi
}
workflow() { step "$1" cmake --workflow --preset "$1"; }
host_lint() { cmake --preset host && cmake --build --preset host --target prereq-lint; }

workflow win32
step host-lint host_lint
if [ "${1:-}" = "--tests" ]; then
  workflow win32-gcc
  workflow win32-tests
  workflow fuzz
fi
