#!/usr/bin/env bash
# Builds the Inno Setup example main setup from build/win32/prereq.exe (run ./scripts/build.sh
# first) with Inno Setup 6's compiler under Wine (./scripts/install-deps.sh installs it).
#   examples/inno/build.sh [--chainer EXE] [--config FILE.utf8] [--payload DIR] [--runtime-restarts]
#                          [--out SETUP.exe]
#   examples/inno/build.sh --runtime-only [--runtime-restarts] --out RUNTIME.exe
# The configuration is written in UTF-8 here and carried as UTF-16LE with a byte-order mark and
# CR LF line ends, once as it is (for a silent run of the main setup) and once with the mode
# letter "b" in place of "q" (for an interactive run), by prereq-lint --convert. The payload is
# extracted beside the chainer with its subfolders: DIR's files, or by default the prerequisite's
# setup built from runtime/runtime.iss into runtime\ (--runtime-restarts builds it as a setup
# that asks for a restart).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
chainer=$root/build/win32/prereq.exe
config=$here/prereq.ini.utf8
payload=
out=$root/build/inno/prereq-inno-example-setup.exe
runtime_only=
restart=()
while [ $# -gt 0 ]; do
  case $1 in
    --chainer) chainer=$2; shift 2 ;;
    --config) config=$2; shift 2 ;;
    --payload) payload=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --runtime-only) runtime_only=1; shift ;;
    --runtime-restarts) restart=(/DRESTART); shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
iscc=$(ls "$root"/build/tools/innosetup-*/ISCC.exe 2>/dev/null | tail -n 1)
[ -n "$iscc" ] || { echo "ISCC.exe is missing: run ./scripts/install-deps.sh" >&2; exit 1; }
[ -n "$runtime_only" ] || [ -f "$chainer" ] ||
  { echo "no chainer at $chainer: run ./scripts/build.sh first" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
stage=$(mktemp -d "${out%.exe}.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# The compiler runs in a Wine prefix of its own; drive Z: is the host's root.
export WINEPREFIX=$root/build/tools/inno-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
win() { echo "Z:${1//\//\\}"; }
compile() {  # SCRIPT OUTFOLDER OUTNAME DEFINES...
  local script=$1 folder=$2 name=$3
  shift 3
  # One compiler at a time in the prefix: a first run creates it.
  flock "$WINEPREFIX.lock" wine "$iscc" /Q "/DOUTDIR=$(win "$folder")" "/DOUTNAME=$name" "$@" \
    "$(win "$script")" </dev/null
}

if [ -n "$runtime_only" ]; then
  compile "$here/runtime/runtime.iss" "$(dirname "$out")" "$(basename "$out" .exe)" "${restart[@]}"
  echo "built $out"
  exit 0
fi
mkdir -p "$stage/payload"
if [ -n "$payload" ]; then
  [ -d "$payload" ] || { echo "no payload folder $payload" >&2; exit 1; }
  cp -r "$payload/." "$stage/payload/"
else
  mkdir -p "$stage/payload/runtime"
  compile "$here/runtime/runtime.iss" "$stage/payload/runtime" example-runtime-setup "${restart[@]}"
fi
cp "$chainer" "$stage/prereq.exe"
/usr/bin/python3 "$root/examples/write-configs.py" "$config" "$stage"
printf 'Prereq Inno Example is installed.\r\n' >"$stage/installed.txt"
compile "$here/setup.iss" "$(dirname "$out")" "$(basename "$out" .exe)" "/DSTAGE=$(win "$stage")"
echo "built $out"
