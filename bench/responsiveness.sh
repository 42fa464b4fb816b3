#!/usr/bin/env bash
# How well the start-up window answers while the chainer searches: prereq.exe searches a tree of
# 100,000 files in 10,000 folders behind "Searching for prerequisites..." on an X display of its
# own, while a probe (pingwindow.exe) asks the window's text line for its text every 50 ms and
# times each answer. Prints the largest wait beside the search's duration, for each run.
# Asserts nothing. Needs the product and the test helpers (scripts/build.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${PREREQ_BENCH_RUNS:-3}
work=$(mktemp -d /tmp/prereq-bench.XXXXXX)
xvfb_pid=""
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A display of its own: -displayfd writes the number once the server is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")

echo "making a prefix..."
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
# No window manager runs here: Wine would wait 2 s for one as the window closes, which is the
# bench's, not the chainer's, and would hide what the probe measures.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
rm -f "$WINEPREFIX/dosdevices/z:"
c=$WINEPREFIX/drive_c
mkdir -p "$c/bench"
cp build/win32/prereq.exe build/win32-tests/helpers/pingwindow.exe "$c/bench/"
wineserver -p  # keep the server running between runs, as on a machine in use

echo "generating 10,000 folders with 10 files each..."
/usr/bin/python3 - "$c/tree" <<'PY'
import os, sys
root = sys.argv[1]
for a in range(100):
    for b in range(100):
        d = os.path.join(root, f"d{a:02d}", f"e{b:02d}")
        os.makedirs(d, exist_ok=True)
        for f in range(10):
            open(os.path.join(d, f"f{f}.dat"), "wb").close()
PY

# The name that is not there: every folder is visited. Neither "q" nor "b": the start-up window
# shows during the search and closes when it is over.
/usr/bin/python3 - "$c/bench/prereq.ini" <<'PY'
import sys
text = "\r\n".join(["[GeneralOptions]", "Options=", "[PREREQUISITES]", "App1=Deep file",
                    "[Deep file]", "SetupFile=x.exe", "SearchType1=0",
                    r"SearchString1=C:\tree\absent.dat?2", ""])
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY

echo
echo "probe every 50 ms; wall-clock milliseconds, Wine $(wine --version)"
printf '%-5s %10s %12s %10s %18s\n' run probes "max wait" "search" "window shown"
for run in $(seq "$runs"); do
  wine 'C:\bench\pingwindow.exe' 'Prerequisite chainer Setup' 1001 50 120000 \
    >"$work/probe.txt" 2>/dev/null &
  probe=$!
  wine 'C:\bench\prereq.exe' >/dev/null 2>&1 || true
  wait "$probe" || true
  summary=$(tail -n 1 "$work/probe.txt" | tr -d '\r')
  value() { echo "$summary" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
  printf '%-5s %10s %12s %10s %18s\n' "$run" "$(value probes)" "$(value max_wait_ms)" \
    "$(value text_ms)" "$(value shown_ms)"
done
echo "(target: no answer slower than 100 ms; \"search\" is how long the window showed"
echo " \"Searching for prerequisites...\", which ends with the search)"
