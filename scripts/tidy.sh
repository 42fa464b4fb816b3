#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every source file under src/ that the host build
# compiles, read from its compile database (cmake --workflow --preset host makes it). Any finding
# fails the run and is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
db=build/host/compile_commands.json
if [ ! -f "$db" ]; then
  echo "no $db: build the host preset first" >&2
  exit 1
fi
mapfile -t files < <(/usr/bin/python3 - "$db" "$PWD/src/" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].startswith(sys.argv[2]):
        print(entry["file"])
PY
)
log=build/clang-tidy.log
if ! run-clang-tidy -p build/host -quiet -j "$(nproc)" "${files[@]}" >"$log" 2>&1; then
  # A finding in a header shows once for every file that includes it: print each once.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E ': (warning|error):' | sort -u | head -n 100 ||
    tail -n 40 "$log"
  echo "clang-tidy reported findings; full output in $log" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files under src/, no findings"
