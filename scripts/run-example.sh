#!/usr/bin/env bash
# The main job, as an installer author's main setup sees it: builds prereq.exe and the example
# package (a setup to download, a Windows Installer package carried in the package), starts a web
# server on 127.0.0.1 for the run, places the chainer and its configuration in a folder of a fresh
# Wine prefix, runs it silently, and prints its exit code, its log and what the setups left.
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

example=$PWD/build/example
mkdir -p "$example/www/runtime" "$example/package/tools"
echo "building the example's setups"
makensis -V2 "-DOUT=$example/runtime-unsigned.exe" examples/package/setups/runtime.nsi >/dev/null
# The vendor signs its setup; the configuration's SignedBy names it. The signing CA is made here
# for this run only and never trusted by any store (Wine does not look at the root).
rm -rf "$example/signing"
/usr/bin/python3 tests/e2e/signing.py "$example/signing" "Example Software Ltd" \
  "$example/runtime-unsigned.exe" "$example/www/runtime/example-runtime-2.5.exe"
echo "signed the runtime's setup as Example Software Ltd, the SignedBy of its configuration"
# wixl finds the package's files beside its source.
printf 'Example Tools 1.0\r\n' >"$example/readme.txt"
cp examples/package/setups/tools.wxs "$example/tools.wxs"
wixl -D Readme=readme.txt -o "$example/package/tools/example-tools.msi" "$example/tools.wxs" \
  2>"$example/wixl.log" || { cat "$example/wixl.log"; exit 1; }

# A fresh prefix for every run, copied from a template made once, so each run starts with
# nothing installed.
template=$PWD/build/example-template
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$template/system.reg" ]; then
  echo "making the Wine prefix template $template (once)"
  rm -rf "$template"
  WINEPREFIX=$template wineboot -i >/dev/null 2>&1
  WINEPREFIX=$template wineserver -w
fi
prefix=${PREREQ_EXAMPLE_PREFIX:-$PWD/build/example-prefix}
rm -rf "$prefix"
cp -a "$template" "$prefix"
export WINEPREFIX=$prefix

# The web server the runtime is downloaded from: loopback only, a free port, ended on exit.
portfile=$example/server.port
rm -f "$portfile"
/usr/bin/python3 - "$example/www" "$portfile" >"$example/server.log" 2>&1 <<'PY' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.timeout = 1
for _ in range(600):  # at most ten minutes
    server.handle_request()
PY
server=$!
trap 'kill $server 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$portfile" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$portfile")"

folder="$prefix/drive_c/example"
mkdir -p "$folder"
cp build/win32/prereq.exe "$folder/prereq.exe"
cp -r "$example/package/." "$folder/"
cp build/win32-tests/helpers/exitcode.exe "$prefix/drive_c/exitcode.exe"
runtime=$example/www/runtime/example-runtime-2.5.exe
# The configuration is UTF-16LE with a byte-order mark and CR LF line ends.
/usr/bin/python3 - examples/package/prereq.ini.utf8 "$folder/prereq.ini" "$url" "$runtime" <<'PY'
import hashlib, os, sys
source, target, url, runtime = sys.argv[1:]
data = open(runtime, "rb").read()
text = open(source, encoding="utf-8").read()
text = (text.replace("@SERVER@", url).replace("@RUNTIME_SIZE@", str(len(data)))
        .replace("@RUNTIME_MD5@", hashlib.md5(data).hexdigest()))
text = text.replace("\r\n", "\n").replace("\n", "\r\n")
open(target, "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY

echo "serving the runtime's setup at $url/runtime/"
echo "running C:\\example\\prereq.exe"
wine "C:\\exitcode.exe" "C:\\exit.txt" 600000 "C:\\example\\prereq.exe" \
  </dev/null >/dev/null 2>&1 || true
wineserver -w
echo "exit code: $(cat "$prefix/drive_c/exit.txt")"
if [ -f "$folder/prereq.log" ]; then
  echo "log (C:\\example\\prereq.log):"
  /usr/bin/python3 -c 'import sys; print(open(sys.argv[1], encoding="utf-16").read())' "$folder/prereq.log"
else
  echo "no log file was written"
fi
echo "what the setups left behind:"
echo "  HKCU\\Software\\Example\\Runtime Version = $(wine reg query 'HKCU\Software\Example\Runtime' /v Version 2>/dev/null | tr -d '\r' | awk '/Version/ {print $3}')"
find "$prefix/drive_c/users" "$prefix/drive_c/Program Files (x86)" -path '*Example*' -type f 2>/dev/null \
  | sed "s|$prefix/drive_c/|  C:\\\\|; s|/|\\\\|g"
echo "left in C:\\example: $(ls "$folder" | tr '\n' ' ')"
