#!/usr/bin/env python3
"""Writes a main setup's two chainer configurations from one UTF-8 source, as UTF-16LE with a
byte-order mark and CR LF line ends: FOLDER/prereq-silent.ini as written (for a silent run of the
main setup) and FOLDER/prereq-interactive.ini with the mode letter "b" in place of "q" in
[GeneralOptions] Options (for an interactive run).

    examples/write-configs.py SOURCE.ini.utf8 FOLDER
"""
import pathlib
import sys


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def utf16(path, text):
    path.write_bytes(b"\xff\xfe" + crlf(text).encode("utf-16-le"))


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


def main(source, folder):
    text = pathlib.Path(source).read_text(encoding="utf-8")
    folder = pathlib.Path(folder)
    utf16(folder / "prereq-silent.ini", text)
    utf16(folder / "prereq-interactive.ini", interactive(text))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    main(*sys.argv[1:])
