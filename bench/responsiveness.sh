#!/usr/bin/env bash
# How well the chainer's windows answer while it works, on an X display of its own, while a probe
# (pingwindow.exe) asks a window's text line for its text every 50 ms and times each answer:
#  1. the start-up window while prereq.exe searches a tree of 100,000 files in 10,000 folders
#     behind "Searching for prerequisites...";
#  2. the progress window ("b") while it downloads a file of $PREREQ_BENCH_MIB MiB (default 256)
#     from nginx on loopback, its status line showing the bytes as they come.
# Prints the largest wait beside how long the window worked, for each run.
# Asserts nothing. Needs the product and the test helpers (scripts/build.sh --tests).
source "$(dirname "$0")/common.sh"
bench_init 3
xvfb_pid=""
nginx_pid=""
bench_stop() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
  [ -z "$nginx_pid" ] || kill "$nginx_pid" 2>/dev/null
}

# A display of its own: -displayfd writes the number once the server is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")

bench_prefix build/win32/prereq.exe build/win32-tests/helpers/pingwindow.exe
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
# No window manager runs here: Wine would wait 2 s for one as the window closes, which is the
# bench's, not the chainer's, and would hide what the probe measures.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

bench_tree "$c/tree"

# The name that is not there: every folder is visited. Neither "q" nor "b": the start-up window
# shows during the search and closes when it is over.
to_ini "$c/bench/prereq.ini" <<'INI'
[GeneralOptions]
Options=
[PREREQUISITES]
App1=Deep file
[Deep file]
SetupFile=x.exe
SearchType1=0
SearchString1=C:\tree\absent.dat?2
INI

# probe_run ITEM LIMIT_MS: one run of the chainer with the probe asking control ITEM of its window;
# value NAME then reads a figure of the probe's summary.
probe_run() {
  wine 'C:\bench\pingwindow.exe' 'Prerequisite chainer Setup' "$1" 50 "$2" \
    >"$work/probe.txt" 2>/dev/null &
  local probe=$!
  wine 'C:\bench\prereq.exe' >/dev/null 2>&1 || true
  wait "$probe" || true
  summary=$(tail -n 1 "$work/probe.txt" | tr -d '\r')
}
value() { echo "$summary" | tr ' ' '\n' | sed -n "s/^$1=//p"; }

echo
echo "probe every 50 ms; wall-clock milliseconds, Wine $(wine --version)"
printf '%-5s %10s %12s %10s %18s\n' run probes "max wait" "search" "window shown"
for run in $(seq "$runs"); do
  probe_run 1001 120000
  printf '%-5s %10s %12s %10s %18s\n' "$run" "$(value probes)" "$(value max_wait_ms)" \
    "$(value text_ms)" "$(value shown_ms)"
done
echo "(target: no answer slower than 100 ms; \"search\" is how long the window showed"
echo " \"Searching for prerequisites...\", which ends with the search)"

# 2. The progress window during a download. The file is no setup: its launch fails, after the
# part that is measured.
big_mib=${PREREQ_BENCH_MIB:-256}
mkdir -p "$work/www" "$work/nginx"
head -c $((big_mib * 1048576)) /dev/urandom >"$work/www/big.bin"
/usr/bin/python3 tests/e2e/servers/nginx.py "$work/nginx" "$work/www" &
nginx_pid=$!
for _ in $(seq 100); do [ -s "$work/nginx/port" ] && break; sleep 0.1; done
to_ini "$c/bench/prereq.ini" <<INI
[GeneralOptions]
Options=b
DownloadFolder=C:\dl
[PREREQUISITES]
App1=Big download
[Big download]
Url=http://127.0.0.1:$(cat "$work/nginx/port")/big.bin
BasicUiCommandLine=/S
SearchType1=0
SearchString1=C:\absent.dat?2
INI
echo
echo "download of $big_mib MiB in the progress window, probe every 50 ms"
printf '%-5s %10s %12s %12s\n' run probes "max wait" "window shown"
for run in $(seq "$runs"); do
  rm -rf "$c/dl"
  probe_run 1034 300000
  printf '%-5s %10s %12s %12s\n' "$run" "$(value probes)" "$(value max_wait_ms)" \
    "$(value shown_ms)"
done
echo "(target: no answer slower than 100 ms while the bytes come)"
