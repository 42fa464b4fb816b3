#!/usr/bin/env bash
# Builds prereq.exe (build/win32/prereq.exe) and, with --tests, every test build too: the Wine
# contract tests and test helpers (build/win32-tests) and the fuzz targets (build/fuzz). A failing
# step prints its errors; the rest of its output goes to build/<preset>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mkdir -p build

workflow() {
  local log=build/$1.log
  if ! cmake --workflow --preset "$1" >"$log" 2>&1; then
    grep -E -A8 ': error|FAILED:|CMake Error' "$log" | head -n 80 || tail -n 60 "$log"
    echo "build of preset $1 failed; full output in $log" >&2
    exit 1
  fi
}

workflow win32
if [ "${1:-}" = "--tests" ]; then
  workflow win32-tests
  workflow fuzz
fi
