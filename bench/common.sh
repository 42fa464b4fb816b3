# shellcheck shell=bash
# Sourced by the benchmarks: a Wine prefix of their own in a temporary folder, timing, test data.
# Sets $runs from PREREQ_BENCH_RUNS (default: the first argument of bench_init).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
unset DISPLAY http_proxy https_proxy HTTP_PROXY HTTPS_PROXY

# bench_init DEFAULT_RUNS: $work, removed at the exit with the prefix's wineserver; a script's
# bench_stop, when it defines one, ends its own servers first.
bench_init() {
  runs=${PREREQ_BENCH_RUNS:-$1}
  work=$(mktemp -d /tmp/prereq-bench.XXXXXX)
  trap bench_cleanup EXIT
  export WINEPREFIX=$work/prefix WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
bench_cleanup() {
  if declare -F bench_stop >/dev/null; then bench_stop || true; fi
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}

# bench_prefix FILE...: a new prefix that cannot reach the host's files (no drive Z:), the files
# in C:\bench; $c is its drive C:. Its wineserver keeps running between runs, as on a machine in
# use.
bench_prefix() {
  echo "making a prefix..."
  wineboot -i >/dev/null 2>&1
  wineserver -w
  rm -f "$WINEPREFIX/dosdevices/z:"
  c=$WINEPREFIX/drive_c
  mkdir -p "$c/bench"
  cp "$@" "$c/bench/"
  wineserver -p
}

ms_now() { echo $(( $(date +%s%N) / 1000000 )); }

# Best of $runs wall-clock milliseconds of a command; $before, when set, runs untimed before each.
best() {
  local best_ms="" t0 t1
  for _ in $(seq "$runs"); do
    if [ -n "${before:-}" ]; then $before; fi
    t0=$(ms_now); "$@" >/dev/null 2>&1 || true; t1=$(ms_now)
    if [ -z "$best_ms" ] || [ $((t1 - t0)) -lt "$best_ms" ]; then best_ms=$((t1 - t0)); fi
  done
  echo "$best_ms"
}

# The wall-clock milliseconds of one run of a command.
wall_once() {
  local t0
  t0=$(ms_now); "$@" >/dev/null 2>&1 || true
  echo $(( $(ms_now) - t0 ))
}

# rounds "COMMAND [ARG...]"...: each command prints "WALL_MS [OWN_MS]"; the best run by wall
# clock of the i-th is in best_wall[i] and best_own[i]. The commands take turns within each of
# $runs rounds, so that a busy spell of the machine slows all of them alike.
rounds() {
  best_wall=()
  best_own=()
  for _ in $(seq "$runs"); do
    local i=0 wall own command
    for command in "$@"; do
      # shellcheck disable=SC2086  # a command and its plain words
      read -r wall own < <($command)
      if [ -z "${best_wall[$i]:-}" ] || [ "$wall" -lt "${best_wall[$i]}" ]; then
        best_wall[$i]=$wall
        best_own[$i]=${own:-}
      fi
      i=$((i + 1))
    done
  done
}

ratio() { /usr/bin/python3 -c "print(f'{$1 / max($2, 1):.2f}')"; }

# A configuration from the text on stdin: FF FE and UTF-16LE with CR LF line ends.
to_ini() { /usr/bin/python3 -c '
import sys
text = sys.stdin.read().replace("\n", "\r\n")
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))' "$1"; }

# bench_tree DIR: 10,000 folders (DIR\dNN\eNN) with 10 empty files each.
bench_tree() {
  echo "generating 10,000 folders with 10 files each..."
  /usr/bin/python3 - "$1" <<'PY'
import os, sys
root = sys.argv[1]
for a in range(100):
    for b in range(100):
        d = os.path.join(root, f"d{a:02d}", f"e{b:02d}")
        os.makedirs(d, exist_ok=True)
        for f in range(10):
            open(os.path.join(d, f"f{f}.dat"), "wb").close()
PY
}
