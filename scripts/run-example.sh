#!/usr/bin/env bash
# Builds prereq.exe, places it with the example configuration in a fresh folder of a Wine prefix,
# runs it as a main setup program would, and prints its exit code and its log.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
# The helper that reports the exact exit code belongs to the test build; make only that program.
if ! { cmake --preset win32-tests && cmake --build --preset win32-tests --target exitcode; } \
    >build/example-helper.log 2>&1; then
  tail -n 40 build/example-helper.log
  echo "could not build the exit-code helper; full output in build/example-helper.log" >&2
  exit 1
fi

prefix=${PREREQ_EXAMPLE_PREFIX:-$PWD/build/example-prefix}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$prefix/system.reg" ]; then
  echo "making the Wine prefix $prefix (once)"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

run=$(date +%Y%m%d-%H%M%S)-$$
folder="$prefix/drive_c/example-$run"
mkdir -p "$folder"
cp build/win32/prereq.exe "$folder/prereq.exe"
cp build/win32-tests/helpers/exitcode.exe "$folder/exitcode.exe"
# The configuration is UTF-16LE with a byte-order mark and CR LF line ends.
/usr/bin/python3 - examples/package/prereq.ini.utf8 "$folder/prereq.ini" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n").replace("\n", "\r\n")
open(sys.argv[2], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY

echo "running C:\\example-$run\\prereq.exe"
wine "C:\\example-$run\\exitcode.exe" "C:\\example-$run\\exit.txt" 600000 \
  "C:\\example-$run\\prereq.exe" </dev/null >/dev/null 2>&1 || true
wineserver -w
echo "exit code: $(cat "$folder/exit.txt")"
if [ -f "$folder/prereq.log" ]; then
  echo "log ($folder/prereq.log):"
  /usr/bin/python3 -c 'import sys; print(open(sys.argv[1], encoding="utf-16").read())' "$folder/prereq.log"
else
  echo "no log file was written"
fi
echo "left in the folder: $(ls "$folder" | tr '\n' ' ')"
