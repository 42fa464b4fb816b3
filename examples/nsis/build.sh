#!/usr/bin/env bash
# Builds the example main setup from build/win32/prereq.exe (run ./scripts/build.sh first).
#   examples/nsis/build.sh [--chainer EXE] [--config FILE.utf8] [--payload DIR] [--out SETUP.exe]
# The configuration is written in UTF-8 here and carried as UTF-16LE with a byte-order mark and
# CR LF line ends, once as it is (for a silent run of the main setup, /S) and once with the mode
# letter "b" in place of "q" (for an interactive run), by prereq-lint --convert. The payload (the
# files and subfolders of DIR, package/ by default) is extracted beside the chainer, so a
# relative SetupFile names a file of it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
chainer=$root/build/win32/prereq.exe
config=$here/prereq.ini.utf8
payload=$here/package
out=$root/build/nsis/prereq-example-setup.exe
while [ $# -gt 0 ]; do
  case $1 in
    --chainer) chainer=$2; shift 2 ;;
    --config) config=$2; shift 2 ;;
    --payload) payload=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -f "$chainer" ] || { echo "no chainer at $chainer: run ./scripts/build.sh first" >&2; exit 1; }
command -v makensis >/dev/null || { echo "makensis is missing: run ./scripts/install-deps.sh" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
stage=$(mktemp -d "${out%.exe}.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/payload"
[ -d "$payload" ] || { echo "no payload folder $payload" >&2; exit 1; }
cp -r "$payload/." "$stage/payload/"
cp "$chainer" "$stage/payload/prereq.exe"

/usr/bin/python3 "$root/examples/write-configs.py" "$config" "$stage"
# Batch files want CR LF.
find "$stage/payload" -name '*.cmd' -exec sed -i 's/\r*$/\r/' {} +

makensis -V2 -DSTAGE="$stage" -DOUTFILE="$out" "$here/setup.nsi"
echo "built $out"
