#!/usr/bin/env bash
# Detection speed under Wine, side by side with the floor of the platform:
#  1. a file search with a depth over 100,000 files in 10,000 folders, against a bare
#     FindFirstFileW/FindNextFileW walk of the same tree in the same prefix, and native find;
#  2. a detection-only run of 100 registry prerequisites, logging off and on, against the
#     start-up of an empty exe in the same prefix;
#  3. detection-only runs of 5,000, 10,000 and 20,000 registry prerequisites beside a run of an
#     empty configuration: above start-up, reading and searching should grow linearly; once with
#     every prerequisite found, once with every one missing (each is then selected).
# Prints figures; asserts nothing. Needs the product and the test helpers (scripts/build.sh --tests).
# With --scale only part 3 runs. PREREQ_BENCH_PRODUCT names another prereq.exe to measure (one
# built from an earlier commit, for figures before and after a change).
source "$(dirname "$0")/common.sh"
parts12=true
[ "${1:-}" = "--scale" ] && parts12=false
bench_init 5
bench_prefix build/win32-tests/helpers/*.exe
cp "${PREREQ_BENCH_PRODUCT:-build/win32/prereq.exe}" "$c/bench/prereq.exe"

if $parts12; then
bench_tree "$c/tree"
# The name that is not there: every folder is visited, as in the worst case of a search.
to_ini "$c/bench/search.ini" <<'INI'
[GeneralOptions]
Options=
[PREREQUISITES]
App1=Deep file
[Deep file]
SetupFile=x.exe
SearchType1=0
SearchString1=C:\tree\absent.dat?2
INI
cp "$c/bench/prereq.exe" "$c/bench/search.exe"
search_ms=$(best wine 'C:\bench\search.exe')
walk_ms=$(best wine 'C:\bench\walk.exe' 'C:\tree' 2 absent.dat)
find_ms=$(best find "$c/tree" -maxdepth 3 -name absent.dat)

{
  echo "[GeneralOptions]"; echo "Options="; echo "[PREREQUISITES]"
  for i in $(seq 100); do echo "App$i=Registry $i"; done
  for i in $(seq 100); do
    echo "[Registry $i]"; echo "SetupFile=r$i.exe"; echo "SearchType1=2"
    echo "SearchString1=HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\CurrentVersion"
    echo "VerMin1=5.0"
  done
} > "$work/registry.txt"
# Both runs have the chainer's own section, so both remove their configuration and themselves at
# the end and differ only in the log file; once the removal scripts are done, put both back.
{ cat "$work/registry.txt"; echo "[PREREQ_CHAINER]"; } | to_ini "$work/regoff.ini"
{ cat "$work/registry.txt"; echo "[PREREQ_CHAINER]"; echo "LogFile=regon.log"; } \
  | to_ini "$work/regon.ini"
restore() { sleep 2; cp "$work/$1.ini" "$c/bench/$1.ini"; cp "$c/bench/prereq.exe" "$c/bench/$1.exe"; }
restore_regoff() { restore regoff; }
restore_regon() { restore regon; rm -f "$c/bench/regon.log"; }
off_ms=$(before=restore_regoff best wine 'C:\bench\regoff.exe')
on_ms=$(before=restore_regon best wine 'C:\bench\regon.exe')
empty_ms=$(best wine 'C:\bench\empty.exe')
cominit_ms=$(best wine 'C:\bench\cominit.exe')
fi

# Detection-only runs of n registry prerequisites, each a value that is there (found) or one
# that is not (missing).
registry_config() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
n, kind = int(sys.argv[1]), sys.argv[2]
key = "Microsoft\\Windows NT\\CurrentVersion" if kind == "found" else "Prereq Bench\\Absent"
out = ["[GeneralOptions]", "Options=", "[PREREQUISITES]"]
out += [f"App{i}=Registry {i}" for i in range(1, n + 1)]
for i in range(1, n + 1):
    out += [f"[Registry {i}]", f"SetupFile=r{i}.exe", "SearchType1=2",
            f"SearchString1=HKLM\\Software\\{key}\\CurrentVersion", "VerMin1=5.0"]
print("\n".join(out))
PY
}
scale_sizes=(5000 10000 20000)
printf '[GeneralOptions]\nOptions=\n' | to_ini "$c/bench/scale0.ini"
for n in "${scale_sizes[@]}"; do
  registry_config "$n" found | to_ini "$c/bench/scale$n.ini"
  registry_config "$n" missing | to_ini "$c/bench/missing$n.ini"
  cp "$c/bench/prereq.exe" "$c/bench/missing$n.exe"
done
for n in 0 "${scale_sizes[@]}"; do cp "$c/bench/prereq.exe" "$c/bench/scale$n.exe"; done
# Round by round over every size, so that a busy moment of the machine spoils one run of each
# size rather than all runs of one.
scale_run() { wall_once wine "C:\\bench\\$1.exe"; }
scale_commands=("scale_run scale0")
for n in "${scale_sizes[@]}"; do scale_commands+=("scale_run scale$n" "scale_run missing$n"); done
rounds "${scale_commands[@]}"
declare -A scale_ms missing_ms
scale0_ms=${best_wall[0]}
i=1
for n in "${scale_sizes[@]}"; do
  scale_ms[$n]=${best_wall[$i]}
  missing_ms[$n]=${best_wall[$((i + 1))]}
  i=$((i + 2))
done
echo
echo "best of $runs runs, wall-clock milliseconds, Wine $(wine --version)"
if $parts12; then
printf '%-52s %8s\n' "file search, depth 2, 100,000 files (prereq.exe)" "$search_ms"
printf '%-52s %8s\n' "bare FindFirstFileW walk, same tree (walk.exe)" "$walk_ms"
printf '%-52s %8s\n' "native find, same tree" "$find_ms"
printf '%-52s %8s  (target <= 1.20)\n' "ratio prereq / bare walk" "$(ratio "$search_ms" "$walk_ms")"
echo
printf '%-52s %8s\n' "100 registry prerequisites, logging off" "$off_ms"
printf '%-52s %8s\n' "100 registry prerequisites, logging on" "$on_ms"
printf '%-52s %8s  (target <= 1.30)\n' "ratio logging on / logging off" "$(ratio "$on_ms" "$off_ms")"
printf '%-52s %8s\n' "empty exe start-up" "$empty_ms"
printf '%-52s %8s\n' "empty exe that initialises COM, as the chainer must" "$cominit_ms"
printf '%-52s %8s  (target <= 1.50)\n' "ratio logging off / empty exe" "$(ratio "$off_ms" "$empty_ms")"
printf '%-52s %8s\n' "ratio logging off / empty exe with COM" "$(ratio "$off_ms" "$cominit_ms")"
fi
echo
printf '%-52s %8s\n' "empty configuration (start-up)" "$scale0_ms"
for n in "${scale_sizes[@]}"; do
  printf '%-52s %8s\n' "$n registry prerequisites, detection only" "${scale_ms[$n]}"
done
above() { echo $(($1 - scale0_ms)); }
printf '%-52s %8s  (target <= 2.00)\n' "ratio above start-up, 10000 / 5000" \
  "$(ratio "$(above "${scale_ms[10000]}")" "$(above "${scale_ms[5000]}")")"
printf '%-52s %8s  (target <= 2.00)\n' "ratio above start-up, 20000 / 10000" \
  "$(ratio "$(above "${scale_ms[20000]}")" "$(above "${scale_ms[10000]}")")"
for n in "${scale_sizes[@]}"; do
  printf '%-52s %8s\n' "$n registry prerequisites, all missing" "${missing_ms[$n]}"
done
printf '%-52s %8s  (target <= 2.20)\n' "ratio above start-up, all missing, 10000 / 5000" \
  "$(ratio "$(above "${missing_ms[10000]}")" "$(above "${missing_ms[5000]}")")"
printf '%-52s %8s  (target <= 2.20)\n' "ratio above start-up, all missing, 20000 / 10000" \
  "$(ratio "$(above "${missing_ms[20000]}")" "$(above "${missing_ms[10000]}")")"
