#!/usr/bin/env bash
# Download speed and memory under Wine, in one prefix, from nginx on loopback:
#  1. throughput on a 512 MiB file of the bare WinINet loop (one 51200-byte buffer, "query data
#     available" then read; synchronous and asynchronous), native curl on the host, and the
#     download job (RunDownloadJob through download_driver.exe);
#  2. MD5 of the same file with md5sum beside the job's FileMd5Hex (bench/digest.sh has more);
#  3. peak memory (maximum resident set of the Wine process) for 1 MiB and 512 MiB.
# Prints figures; asserts nothing. Needs the test helpers (scripts/build.sh --tests).
source "$(dirname "$0")/common.sh"
bench_init 3
big_mib=${PREREQ_BENCH_MIB:-512}
fetch=build/win32-tests/helpers/wininet_fetch.exe
[ -f "$fetch" ] || { echo "build first: $fetch is missing" >&2; exit 1; }

# The download job's driver (tests/e2e/helpers/download_driver.cpp): one RunDownloadJob into
# C:\dl\ as the download pass runs it.
driver=build/win32-tests/helpers/download_driver.exe
[ -f "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }

nginx_pid=""
bench_stop() { [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null; }
bench_prefix build/win32-tests/helpers/*.exe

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

mib_per_s() { awk -v b="$1" -v ms="$2" 'BEGIN { if (ms <= 0) ms = 1; printf "%.0f", b / 1048576 / (ms / 1000) }'; }

row() { printf '  %-44s %8s ms %7s MiB/s\n' "$1" "$2" "$(mib_per_s "$big_bytes" "$2")"; }
own_row() {
  printf '  %-44s %8s ms %7s MiB/s   (its own time %s ms, %s MiB/s)\n' "$1" "$2" \
    "$(mib_per_s "$big_bytes" "$2")" "$3" "$(mib_per_s "$big_bytes" "$3")"
}

# One download of the big file, "WALL_MS OWN_MS": own is the time the program measures itself
# (the bare loop from InternetOpen to the end of the body, the driver around RunDownloadJob),
# without Wine's start-up. The output (the job's target and part file) is removed around it.
fetch_once() {
  rm -f "$c/out.bin"
  local t0 t1 ms
  t0=$(ms_now)
  ms=$(wine 'C:\bench\wininet_fetch.exe' "$url/big.bin" 'C:\out.bin' "$@" | tr -d '\r' |
       sed -n 's/.* ms=\([0-9]*\) .*/\1/p')
  t1=$(ms_now)
  rm -f "$c/out.bin"
  echo "$((t1 - t0)) $ms"
}
fetch_sync() { fetch_once; }
fetch_async() { fetch_once --async; }
job_once() {
  rm -rf "$c/dl"
  local t0 t1 ms
  t0=$(ms_now)
  ms=$(wine 'C:\bench\download_driver.exe' "$url/big.bin" 'C:\dl' | tr -d '\r' |
       sed -n 's/^ms \([0-9]*\)$/\1/p')
  t1=$(ms_now)
  rm -rf "$c/dl"
  echo "$((t1 - t0)) $ms"
}

wine 'C:\bench\wininet_fetch.exe' "$url/small.bin" 'C:\warm.bin' >/dev/null  # warm the prefix

echo
echo "throughput on $big_mib MiB from nginx on loopback (best of $runs rounds, wall clock):"
rounds fetch_sync fetch_async job_once
own_row "bare WinINet loop, synchronous" "${best_wall[0]}" "${best_own[0]}"
own_row "bare WinINet loop, asynchronous" "${best_wall[1]}" "${best_own[1]}"
# The output file removed before each run and after the last.
row "native curl" "$(before="rm -f $c/out.bin" best curl -s -o "$c/out.bin" "$url/big.bin")"
rm -f "$c/out.bin"
own_row "download job (download_driver.exe)" "${best_wall[2]}" "${best_own[2]}"
awk -v job="${best_own[2]}" -v bare="${best_own[1]}" -v jw="${best_wall[2]}" -v bw="${best_wall[1]}" \
  'BEGIN { printf "  download job against the asynchronous bare loop: %.2f times its speed (%.2f by wall clock)\n", bare / job, bw / jw }'

echo
echo "MD5 of the $big_mib MiB file (best of $runs):"
row "md5sum" "$(best md5sum "$work/www/big.bin")"
# The job's FileMd5Hex on the same bytes, reached from the prefix through a hard link.
ln -f "$work/www/big.bin" "$c/big.bin" 2>/dev/null || cp "$work/www/big.bin" "$c/big.bin"
row "FileMd5Hex (md5file.exe, whole run)" \
  "$(best wine 'C:\bench\md5file.exe' 'C:\big.bin')"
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
  rm -rf "$c/dl"
  printf '  %-44s %8s KiB\n' "download job, $size" \
    "$(peak_kib wine 'C:\bench\download_driver.exe' "$url/$name.bin" 'C:\dl')"
done
rm -rf "$c/out.bin" "$c/dl"
