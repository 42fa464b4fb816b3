#!/usr/bin/env python3
"""Fails when an include or a library link in src/ points up or sideways in the layers that
docs/architecture.md lists, naming the file and the include. The entry files of the programs in
tools/ sit above every layer."""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
SRC = ROOT / "src"
TOOLS = ROOT / "tools"


def read_layers():
    text = (ROOT / "docs" / "architecture.md").read_text()
    block = re.search(r"```layers\n(.*?)```", text, re.S)
    if not block:
        sys.exit("docs/architecture.md has no ```layers block")
    lines = [line.split() for line in block.group(1).splitlines() if line.strip()]
    # Top line first: the lowest layer gets rank 0.
    return {name: rank for rank, names in enumerate(reversed(lines)) for name in names}


def allowed(rank, own, target, source):
    if target == own:
        return True
    if target == "platform/win32":
        # Only the real implementation and the entry wiring may touch Windows.
        return own == "platform/win32" or (
            own in ("app", "tools") and source.name.endswith("_win32.cpp"))
    if own == "platform/win32":
        return target in ("platform", "resources")
    return own in rank and target in rank and rank[target] < rank[own]


def folder_of(path):
    if TOOLS in path.parents:
        return "tools"
    parts = path.relative_to(SRC).parts
    if parts[:2] == ("platform", "win32"):
        return "platform/win32"
    return parts[0] if len(parts) > 1 else None


def main():
    rank = read_layers()
    rank["tools"] = max(rank.values()) + 1
    problems = []
    folders = {p.name for p in SRC.iterdir() if p.is_dir()}
    for name in sorted(folders - set(rank)):
        problems.append(f"src/{name}/: folder missing from the layers in docs/architecture.md")
    for source in sorted([*SRC.rglob("*"), *TOOLS.rglob("*")]):
        if source.suffix not in (".h", ".cpp", ".rc"):
            continue
        own = folder_of(source)
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m:
                continue
            include = m.group(1)
            if "/" not in include:
                continue  # a file beside the includer
            target = "platform/win32" if include.startswith("platform/win32/") else include.split("/")[0]
            if not allowed(rank, own, target, source):
                problems.append(f"{source.relative_to(ROOT)}:{number}: includes \"{include}\": "
                                f"{target}/ is not below {own}/")
    for cmake in sorted(SRC.glob("*/CMakeLists.txt")):
        own = cmake.parent.name
        m = re.search(r"prereq_layer\(\s*(\w+)(?:\s+DEPS([^)]*))?\)", cmake.read_text())
        if not m:
            continue
        for dep in (m.group(2) or "").split():
            if not allowed(rank, own, dep, cmake):
                problems.append(f"{cmake.relative_to(ROOT)}: links prereq_{dep}: {dep}/ is not below {own}/")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layer violation(s); the layers are in docs/architecture.md")
        return 1
    print("every include and link points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
