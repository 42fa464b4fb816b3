"""The examples of docs/quick-start.md, taken from the page itself: its first configuration
converted by each of its conversion commands and linted by its lint commands (the host build), and
its line per search type, linted by prereq-lint.exe and searched by the real prereq.exe on a
machine that has what each example looks for."""
import os
import re
import shutil
import subprocess

import chainer
import msi
import wine
from chainer import FOUND, FROM_PACKAGE

PAGE = wine.ROOT / "docs" / "quick-start.md"
LINT = "C:\\pkg\\prereq-lint.exe"


def section(number):
    text = PAGE.read_text(encoding="utf-8")
    start = text.index(f"\n## {number}. ")
    end = text.find("\n## ", start + 1)
    return text[start:end if end != -1 else len(text)]


def blocks(text, language):
    return re.findall(rf"```{language}\n(.*?)```", text, re.S)


def lint(prefix, win_path):
    """The lint's exit code and the codes of its findings."""
    shutil.copy2(wine.LINT, prefix.unix(LINT))
    result = prefix.wine(LINT, win_path)
    report = result.stdout.decode("utf-8")
    found = re.findall(r": (?:error|warning): .*\[([a-z0-9-]+)\]\r?$", report, re.M)
    return result.returncode, found


def test_the_first_configuration_converted_and_linted_as_the_page_says(tmp_path):
    source = blocks(section(1), "ini")[0]
    (tmp_path / "prereq.ini.utf8").write_text(source, encoding="utf-8")
    env = {**os.environ, "PATH": f"{wine.BUILD / 'host'}:{os.environ['PATH']}"}

    def run(command):
        return subprocess.run(["bash", "-c", command], cwd=tmp_path, env=env, timeout=30,
                              capture_output=True)

    converters = blocks(section(2), "sh")
    assert [c.split()[0] for c in converters] == ["prereq-lint", "{"]  # the lint's, then iconv's
    for command in converters:
        (tmp_path / "prereq.ini").unlink(missing_ok=True)
        assert run(command).returncode == 0, command
        assert (tmp_path / "prereq.ini").read_bytes() == wine.utf16_config(source), command
    for command in blocks(section(3), "sh")[0].splitlines():
        result = run(command)
        assert result.returncode == 0, (command, result.stdout.decode())


def search_type_rows():
    """(type, {key: value}) of each line of the search-type table."""
    rows = []
    for line in section(8).splitlines():
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if len(cells) == 3 and cells[0].isdigit():
            items = re.findall(r"`([A-Za-z]+1=[^`]*)`", cells[2])
            keys = dict(item.split("=", 1) for item in items)
            assert keys["SearchType1"] == cells[0], line
            rows.append((int(cells[0]), keys))
    return rows


def make_present(prefix, kind, keys):
    """Gives the machine what the example of this type looks for (types 6, 8 and 10: nothing)."""
    search = keys["SearchString1"]
    key, _, value = search.rpartition("\\")
    if kind == 1:
        prefix.reg_add(f"{search}\\v{keys['VerMin1']}.30319", view=32)
    elif kind == 2 and prefix.reg_query(key, value, view=32) is None:
        prefix.reg_add(key, value, "REG_SZ", keys["VerMin1"], view=32)
    elif kind == 5:
        prefix.reg_add(search, view=32)
    elif kind == 7:
        prefix.reg_add(key, value, "REG_SZ", "C:\\Example", view=32)
    elif kind == 9:
        assert keys["RefContent1"].startswith("G")
        prefix.reg_add(key, value, "REG_DWORD", int(keys["RefContent1"][1:]) + 1, view=32)


def test_each_search_type_example_is_met_where_it_should_be(prefix, package, tmp_path):
    rows = search_type_rows()
    assert sorted(kind for kind, _ in rows) == list(range(12))
    codes = {kind: keys["SearchString1"] for kind, keys in rows if kind in (3, 4, 11)}
    msi.install_msi(prefix, msi.build_msi(tmp_path / "msi", product_code=codes[3],
                                          upgrade_code=codes[4], component_code=codes[11],
                                          version="2.5.1"))
    for kind, keys in rows:
        make_present(prefix, kind, keys)
    prerequisites = [(f"Type {kind}", {"SetupFile": f"type{kind}.exe", **keys})
                     for kind, keys in rows]
    package.write_config(chainer.config(prerequisites,
                                        general={"ExtractionFolder": "[SETUPEXEDIR]"}))
    # The lint says what the table says of type 10, and that this run only searches.
    assert lint(prefix, package.folder + "\\prereq.ini") == (
        1, ["detection-only", "search-type-never-met"])
    assert package.run() == 0
    # A detection program is never run: type 10 stays missing, as the table says.
    assert chainer.results(package.log_messages()) == {
        f"Type {kind}": FROM_PACKAGE if kind == 10 else FOUND for kind, _ in rows}
