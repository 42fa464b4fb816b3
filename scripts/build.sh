#!/usr/bin/env bash
# Builds prereq.exe (build/win32/prereq.exe) and, with --tests, every test build too.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --workflow --preset win32 >/dev/null
if [ "${1:-}" = "--tests" ]; then
  cmake --workflow --preset win32-tests >/dev/null
  cmake --workflow --preset fuzz >/dev/null
fi
