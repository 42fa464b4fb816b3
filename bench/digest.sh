#!/usr/bin/env bash
# Digest speed under Wine beside the native tools: FileMd5Hex and FileSha256Hex over a 512 MiB
# file (through md5file.exe, timed inside the process and as a whole run) against md5sum and
# sha256sum on the same file, with the start-up of an empty exe in the same prefix for scale; and
# what a launch adds for a download pinned by ExactSize and MD5: its re-check through the handle
# it then holds (md5file.exe --launch-check).
# Prints figures; asserts nothing. Builds the test helpers it needs (preset win32-tests).
source "$(dirname "$0")/common.sh"
bench_init 5
mib=${PREREQ_BENCH_MIB:-512}

echo "building the helpers..."
cmake --preset win32-tests >build/bench-digest.log 2>&1
cmake --build build/win32-tests --target md5file empty >>build/bench-digest.log 2>&1

bench_prefix build/win32-tests/helpers/md5file.exe build/win32-tests/helpers/empty.exe

echo "writing a $mib MiB file of random bytes..."
head -c "${mib}M" /dev/urandom >"$c/bench/big.bin"
cat "$c/bench/big.bin" >/dev/null  # in the page cache for every tool alike

# Best of N: the milliseconds md5file.exe measured around the digest itself; checks the digest.
best_inside() {
  local expected=$1 best="" out
  shift
  for _ in $(seq "$runs"); do
    out=$(wine 'C:\bench\md5file.exe' "$@" 'C:\bench\big.bin' | tr -d '\r')
    if [ "${out%% *}" != "$expected" ]; then echo "wrong digest: $out" >&2; exit 1; fi
    best=$(/usr/bin/python3 -c "print(min(float('${best:-inf}'), float('${out##* }')))")
  done
  printf '%.0f\n' "$best"
}

md5=$(md5sum "$c/bench/big.bin" | cut -d' ' -f1)
sha=$(sha256sum "$c/bench/big.bin" | cut -d' ' -f1)
md5_inside=$(best_inside "$md5")
md5_run=$(best wine 'C:\bench\md5file.exe' 'C:\bench\big.bin')
md5sum_ms=$(best md5sum "$c/bench/big.bin")
check_inside=$(best_inside 0 --launch-check "$md5")
sha_inside=$(best_inside "$sha" --sha256)
sha_run=$(best wine 'C:\bench\md5file.exe' --sha256 'C:\bench\big.bin')
sha256sum_ms=$(best sha256sum "$c/bench/big.bin")
empty_ms=$(best wine 'C:\bench\empty.exe')

rate() { /usr/bin/python3 -c "print(f'{$mib * 1.048576 / max($1, 1) * 1000:.0f} MB/s')"; }
echo
echo "best of $runs runs, milliseconds for $mib MiB, Wine $(wine --version), $(md5sum --version | head -n 1)"
row() { printf '%-56s %7s  %s\n' "$1" "$2" "$(rate "$2")"; }
row "FileMd5Hex, timed inside md5file.exe" "$md5_inside"
row "md5file.exe, whole run under Wine" "$md5_run"
row "md5sum (native, x86-64)" "$md5sum_ms"
printf '%-56s %7s  (target >= 1.00)\n' "speed FileMd5Hex / md5sum" "$(ratio "$md5sum_ms" "$md5_inside")"
printf '%-56s %7s\n' "speed whole md5file.exe run / md5sum" "$(ratio "$md5sum_ms" "$md5_run")"
row "launch re-check (open, ExactSize, MD5 through the handle)" "$check_inside"
printf '%-56s %7s\n' "speed launch re-check / md5sum" "$(ratio "$md5sum_ms" "$check_inside")"
echo
row "FileSha256Hex, timed inside md5file.exe" "$sha_inside"
row "md5file.exe --sha256, whole run under Wine" "$sha_run"
row "sha256sum (native, x86-64)" "$sha256sum_ms"
printf '%-56s %7s\n' "speed FileSha256Hex / sha256sum" "$(ratio "$sha256sum_ms" "$sha_inside")"
echo
printf '%-56s %7s\n' "empty exe start-up under Wine" "$empty_ms"
