#!/usr/bin/env bash
# Download speed and memory under Wine, in one prefix, from nginx on loopback:
#  1. throughput on a 512 MiB file of the bare WinINet loop (one 51200-byte buffer, "query data
#     available" then read; synchronous and asynchronous), native curl on the host, and the
#     download job's driver when it has been built;
#  2. MD5 of the same file with md5sum beside the job's FileMd5Hex (bench/digest.sh has more);
#  3. peak memory (maximum resident set of the Wine process) for 1 MiB and 512 MiB.
# Prints figures; asserts nothing. Needs the test helpers (scripts/build.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${PREREQ_BENCH_RUNS:-3}
big_mib=${PREREQ_BENCH_MIB:-512}
fetch=build/win32-tests/helpers/wininet_fetch.exe
[ -f "$fetch" ] || { echo "build first: $fetch is missing" >&2; exit 1; }

# The download job's driver, built elsewhere; its row is printed only when it exists.
driver=${PREREQ_DOWNLOAD_DRIVER:-}
if [ -z "$driver" ]; then
  for candidate in build/win32-tests/download_driver.exe build/win32-tests/tests/download_driver.exe \
                   build/win32-tests/helpers/download_driver.exe build/win32/download_driver.exe; do
    if [ -f "$candidate" ]; then driver=$candidate; break; fi
  done
fi

work=$(mktemp -d /tmp/prereq-bench.XXXXXX)
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
echo "making a prefix..."
wineboot -i >/dev/null 2>&1
wineserver -w
rm -f "$WINEPREFIX/dosdevices/z:"
c=$WINEPREFIX/drive_c
mkdir -p "$c/bench"
cp build/win32-tests/helpers/*.exe "$c/bench/"
[ -n "$driver" ] && cp "$driver" "$c/bench/download_driver.exe"
wineserver -p  # keep the server running between runs, as on a machine in use

echo "writing files of 1 MiB and $big_mib MiB..."
mkdir -p "$work/www" "$work/nginx"
head -c 1048576 /dev/urandom >"$work/www/small.bin"
head -c $((big_mib * 1048576)) /dev/urandom >"$work/www/big.bin"
big_bytes=$((big_mib * 1048576))

/usr/bin/python3 tests/e2e/servers/nginx.py "$work/nginx" "$work/www" &
nginx_pid=$!
for _ in $(seq 100); do [ -s "$work/nginx/port" ] && break; sleep 0.1; done
port=$(cat "$work/nginx/port")
url="http://127.0.0.1:$port"
echo "nginx on $url"

ms_now() { echo $(( $(date +%s%N) / 1000000 )); }
mib_per_s() { awk -v b="$1" -v ms="$2" 'BEGIN { if (ms <= 0) ms = 1; printf "%.0f", b / 1048576 / (ms / 1000) }'; }

# Best of N wall-clock milliseconds of a command (its output file removed before each run).
best() {
  local best_ms="" out=$1
  shift
  for _ in $(seq "$runs"); do
    rm -f "$out"
    local t0 t1
    t0=$(ms_now); "$@" >"$work/last.txt" 2>&1 || true; t1=$(ms_now)
    if [ -z "$best_ms" ] || [ $((t1 - t0)) -lt "$best_ms" ]; then best_ms=$((t1 - t0)); fi
  done
  rm -f "$out"
  echo "$best_ms"
}

# The bare loop's best run by wall clock, with the time it reports itself (from InternetOpen to
# the end of the body, without Wine's start-up): "WALL_MS OWN_MS".
best_fetch() {
  local best_ms="" own=""
  for _ in $(seq "$runs"); do
    rm -f "$c/out.bin"
    local t0 t1 ms
    t0=$(ms_now)
    ms=$(wine 'C:\bench\wininet_fetch.exe' "$url/big.bin" 'C:\out.bin' "$@" | tr -d '\r' |
         sed -n 's/.* ms=\([0-9]*\) .*/\1/p')
    t1=$(ms_now)
    if [ -z "$best_ms" ] || [ $((t1 - t0)) -lt "$best_ms" ]; then best_ms=$((t1 - t0)); own=$ms; fi
  done
  rm -f "$c/out.bin"
  echo "$best_ms $own"
}

row() { printf '  %-44s %8s ms %7s MiB/s\n' "$1" "$2" "$(mib_per_s "$big_bytes" "$2")"; }
fetch_row() {
  local wall own
  read -r wall own < <(best_fetch "${@:2}")
  printf '  %-44s %8s ms %7s MiB/s   (its own time %s ms, %s MiB/s)\n' "$1" "$wall" \
    "$(mib_per_s "$big_bytes" "$wall")" "$own" "$(mib_per_s "$big_bytes" "$own")"
}

wine 'C:\bench\wininet_fetch.exe' "$url/small.bin" 'C:\warm.bin' >/dev/null  # warm the prefix

echo
echo "throughput on $big_mib MiB from nginx on loopback (best of $runs, wall clock):"
fetch_row "bare WinINet loop, synchronous"
fetch_row "bare WinINet loop, asynchronous" --async
row "native curl" "$(best "$c/out.bin" curl -s -o "$c/out.bin" "$url/big.bin")"
if [ -n "$driver" ]; then
  # SLOT: the download job's driver. Adjust this line to its command line.
  row "download job (download_driver.exe)" \
    "$(best "$c/out.bin" wine 'C:\bench\download_driver.exe' "$url/big.bin" 'C:\out.bin')"
else
  echo "  (download job: no download_driver.exe built; row left out)"
fi

echo
echo "MD5 of the $big_mib MiB file (best of $runs):"
row "md5sum" "$(best "$work/no-output" md5sum "$work/www/big.bin")"
# The job's FileMd5Hex on the same bytes, reached from the prefix through a hard link.
ln -f "$work/www/big.bin" "$c/big.bin" 2>/dev/null || cp "$work/www/big.bin" "$c/big.bin"
row "FileMd5Hex (md5file.exe, whole run)" \
  "$(best "$work/no-output" wine 'C:\bench\md5file.exe' 'C:\big.bin')"
own_ms=""
for _ in $(seq "$runs"); do
  ms=$(wine 'C:\bench\md5file.exe' 'C:\big.bin' | tr -d '\r' | cut -d' ' -f2)
  ms=${ms%.*}
  if [ -z "$own_ms" ] || [ "$ms" -lt "$own_ms" ]; then own_ms=$ms; fi
done
row "FileMd5Hex (its own time, no Wine start-up)" "$own_ms"
rm -f "$c/big.bin"

peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
echo
echo "peak memory of the Wine process (maximum resident set):"
for name in small big; do
  size=$([ "$name" = small ] && echo "1 MiB" || echo "$big_mib MiB")
  rm -f "$c/out.bin"
  printf '  %-44s %8s KiB\n' "bare WinINet loop, $size" \
    "$(peak_kib wine 'C:\bench\wininet_fetch.exe' "$url/$name.bin" 'C:\out.bin')"
  if [ -n "$driver" ]; then
    rm -f "$c/out.bin"
    # SLOT: the download job's driver, as above.
    printf '  %-44s %8s KiB\n' "download job, $size" \
      "$(peak_kib wine 'C:\bench\download_driver.exe' "$url/$name.bin" 'C:\out.bin')"
  fi
done
rm -f "$c/out.bin"
