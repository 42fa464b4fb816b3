#!/usr/bin/env bash
# Where the bytes of prereq.exe go: both exes by clang (the product) beside the same sources by
# mingw-w64's GCC, each section's content against what it takes in the file (sections are
# rounded up to 512 bytes there), and, from a linker map of the product, the largest functions
# and what the static runtime and libraries add. The goal for prereq.exe is 153,600 bytes.
# Prints figures; asserts nothing. Builds the presets win32 and win32-gcc when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
top=${PREREQ_BENCH_TOP:-15}

for preset in win32 win32-gcc; do
  if [ ! -f "build/$preset/prereq.exe" ]; then
    echo "building $preset..."
    cmake --workflow --preset "$preset" >"build/bench-size-$preset.log" 2>&1
  fi
done

# The product's link again, with a map and its symbols, into a folder of its own.
work=$(mktemp -d /tmp/prereq-size.XXXXXX)
trap 'rm -rf "$work"' EXIT
link=$(cd build/win32 && ninja -t commands prereq.exe | grep -e '-o prereq.exe' | tail -n 1)
link=${link#: && }
link=${link%% && *}
link=${link/ -o prereq.exe / -o $work/prereq.exe -Wl,-Map=$work/prereq.map }
(cd build/win32 && eval "${link/ -s / }")

/usr/bin/python3 - "$work/prereq.map" "$top" build/win32/prereq.exe build/win32-gcc/prereq.exe \
  build/win32/prereq-lint.exe build/win32-gcc/prereq-lint.exe <<'EOF'
import collections, os, re, struct, sys

map_path, top, exes = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def sections(path):
    data = open(path, 'rb').read()
    pe = struct.unpack_from('<I', data, 0x3c)[0]
    count, optional = struct.unpack_from('<H', data, pe + 6)[0], struct.unpack_from('<H', data, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(count):
        entry = table + 40 * i
        name = data[entry:entry + 8].rstrip(b'\0').decode()
        virtual, _, raw = struct.unpack_from('<III', data, entry + 8)
        yield name, virtual, raw

print(f"{'exe':<34}{'bytes':>9}   sections: content/in the file")
for exe in exes:
    parts = ' '.join(f'{n} {v}/{r}' for n, v, r in sections(exe))
    print(f'{exe:<34}{os.path.getsize(exe):>9}   {parts}')
print(f"goal for prereq.exe: 153600 bytes; clang's is {153600 - os.path.getsize(exes[0]):+d} from it")

# Input sections of the map: address, size, alignment, then "object:(section)"; the symbol the
# section holds follows on the next line.
lines = open(map_path).read().splitlines()
functions, by_object = [], collections.Counter()
for i, line in enumerate(lines):
    m = re.match(r'[0-9a-f]+ ([0-9a-f]+) +\d+ +(\S.*):\((\.[^)$]*)[^)]*\)$', line)
    if not m or m.group(3).startswith('.debug'):
        continue
    size, obj, section = int(m.group(1), 16), os.path.basename(m.group(2)), m.group(3)
    if obj.endswith('.lto.obj'):
        if section == '.text' and i + 1 < len(lines):
            functions.append((size, lines[i + 1][26:].strip()))
    else:
        # The import library's members: one per function, and a head and a tail per library.
        member = re.match(r'lib(\w+?)(?:_def)?(s\d+|h|t)\.o$', obj)
        by_object[f'import tables of {member.group(1)}.dll' if member else obj] += size
functions.sort(reverse=True)
print(f'\nthe {top} largest functions of the optimised program:')
for size, name in functions[:top]:
    print(f'{size:>7}  {name[:110]}')
print(f'\nadded by the runtime and libraries (code and data, by object file; {top} largest):')
for obj, size in by_object.most_common(top):
    print(f'{size:>7}  {obj}')
EOF
