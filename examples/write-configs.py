#!/usr/bin/env python3
"""Writes a main setup's two chainer configurations from one UTF-8 source with
`prereq-lint --convert` (UTF-16LE with a byte-order mark and CR LF line ends):
FOLDER/prereq-silent.ini as written (for a silent run of the main setup) and
FOLDER/prereq-interactive.ini with the mode letter "b" in place of "q" in [GeneralOptions]
Options (for an interactive run). LINT is the host prereq-lint (build/host/prereq-lint).

    examples/write-configs.py SOURCE.ini.utf8 FOLDER [LINT]
"""
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]


def convert(lint, source, target):
    subprocess.run([str(lint), "--convert", str(source), str(target)], check=True, timeout=60)


def interactive(text):
    """The same configuration with the progress window ("b") instead of silence ("q")."""
    lines, section = [], None
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            section = stripped[1:-1]
        elif section == "GeneralOptions" and line.split("=", 1)[0].strip() == "Options":
            key, value = line.split("=", 1)
            line = key + "=" + value.replace("q", "b")
        lines.append(line)
    return "\n".join(lines) + "\n"


def main(source, folder, lint=ROOT / "build" / "host" / "prereq-lint"):
    if not pathlib.Path(lint).is_file():
        sys.exit(f"no prereq-lint at {lint}: run ./scripts/build.sh first")
    folder = pathlib.Path(folder)
    convert(lint, source, folder / "prereq-silent.ini")
    text = pathlib.Path(source).read_text(encoding="utf-8")
    variant = folder / "prereq-interactive.ini.utf8"
    variant.write_text(interactive(text), encoding="utf-8")
    convert(lint, variant, folder / "prereq-interactive.ini")
    variant.unlink()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    main(*sys.argv[1:])
