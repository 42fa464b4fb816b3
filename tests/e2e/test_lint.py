"""prereq-lint.exe under Wine: the report and exit code of the Windows build, and --detect against
registry values preloaded in the prefix, state for state the same as the chainer's own search."""
import json
import shutil

import pytest

import chainer
import exes
import wine
from chainer import FOUND, FROM_PACKAGE, config, criteria

KEY = "HKLM\\Software\\PrereqLintTest"
LINT = "C:\\tools\\prereq-lint.exe"


@pytest.fixture
def lint(prefix):
    shutil.copy2(wine.LINT, prefix.unix(LINT))

    def run(*args, stderr=False):
        result = prefix.wine(LINT, *args)
        out = (result.returncode, result.stdout.decode("utf-8").replace("\r\n", "\n"))
        return out + (result.stderr.decode("utf-8", "replace"),) if stderr else out
    return run


def write(prefix, win_path, text, **kwargs):
    path = prefix.unix(win_path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(wine.utf16_config(text, **kwargs))


def findings(report):
    """(line, severity, code) of each finding line of the report for people."""
    out = []
    for line in report.splitlines():
        head, _, rest = line.partition(": ")
        if rest.startswith(("error: ", "warning: ")) and line.endswith("]"):
            number = head.rpartition(":")[2] if head.count(":") > 1 else "0"
            out.append((int(number), rest.split(":")[0], line.rsplit("[", 1)[1][:-1]))
    return out


def test_the_windows_build_explains_a_configuration(prefix, lint):
    write(prefix, "C:\\pkg\\setup.ini",
          "[GeneralOptions]\r\nOptions=Q\r\n[PREREQUISITES]\r\nApp1=Runtime\r\nApp3=Late\r\n"
          "[Runtime]\r\nSetupFile=r.exe\r\nSearchTyp1=5\r\n[Late]\r\nSetupFile=l.exe\r\n")
    code, report = lint("C:\\pkg\\setup.ini")
    assert code == 2
    assert findings(report) == [(2, "warning", "option-case"), (2, "warning", "detection-only"),
                                (5, "error", "app-gap"),
                                (6, "error", "no-criteria"), (7, "warning", "setup-in-temp"),
                                (8, "warning", "unknown-key")]
    assert ("C:\\pkg\\setup.ini:5: error: App3=Late is never read: the list ends at the gap after "
            "App1 (line 4)") in report
    assert "App1=Runtime (line 4, section at line 6)" in report

    code, report = lint("--json", "C:\\pkg\\setup.ini")
    doc = json.loads(report)
    assert (code, doc["exitCode"], doc["errors"], doc["warnings"]) == (2, 2, 2, 4)
    assert (doc["tool"], doc["schema"]) == ("prereq-lint", 1)
    assert [(f["section"], f["key"]) for f in doc["findings"]][:3] == [
        ("GeneralOptions", "Options"), ("GeneralOptions", "Options"), ("PREREQUISITES", "App3")]

    write(prefix, "C:\\pkg\\clean.ini",
          "[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\nApp1=A\r\n[A]\r\n"
          "SetupFile=C:\\a.exe\r\nOptions=i\r\nNoUiCommandLine=/S\r\n")
    code, report = lint("C:\\pkg\\clean.ini")
    assert (code, report.splitlines()[-1]) == (0, "0 errors, 0 warnings")

    write(prefix, "C:\\pkg\\nomark.ini", "[PREREQUISITES]\r\n", mark=False)
    code, report = lint("C:\\pkg\\nomark.ini")
    assert code == 2 and (1, "error", "byte-order-mark") in findings(report)


def test_the_windows_command_line(prefix, lint):
    code, out, err = lint("C:\\pkg\\absent.ini", stderr=True)
    assert code == 2 and "C:\\pkg\\absent.ini: error: cannot read the file: " in out
    reason = out.split("cannot read the file: ")[1].split(" [unreadable]")[0]
    assert reason and f"prereq-lint: cannot read C:\\pkg\\absent.ini: {reason}" in err

    code, out = lint("/?")
    assert code == 0 and "--convert IN OUT" in out
    assert lint("--version") == (0, f"prereq-lint {wine.VERSION}\n")
    code, out, err = lint("--bogus", "x.ini", stderr=True)
    assert (code, out) == (64, "") and "usage: prereq-lint" in err

    # The source under another spelling of its name is still the source: never overwritten.
    source = prefix.unix("C:\\pkg\\src.ini.utf8")
    source.parent.mkdir(parents=True, exist_ok=True)
    source.write_bytes(b"[PREREQUISITES]\nApp1=A\n")
    code, out, err = lint("--convert", "C:\\pkg\\src.ini.utf8", "c:\\PKG\\SRC.INI.UTF8",
                          stderr=True)
    assert code == 2 and "itself" in err
    assert source.read_bytes() == b"[PREREQUISITES]\nApp1=A\n"
    code, out = lint("--convert", "C:\\pkg\\src.ini.utf8", "C:\\pkg\\setup.ini")
    assert code == 0
    assert prefix.unix("C:\\pkg\\setup.ini").read_bytes() == wine.utf16_config(
        "[PREREQUISITES]\r\nApp1=A\r\n")


def test_detect_gives_each_state_as_the_chainer_finds_it(prefix, package, lint):
    prefix.reg_add(KEY, "Version", "REG_SZ", "2.5.1")
    prefix.reg_add("HKLM\\Software\\PrereqLintOnly64", "V", "REG_SZ", "1", view=64)
    tool = exes.versioned_exe((3, 1, 0, 0))
    target = prefix.unix(f"{package.folder}\\sub\\tool.exe")
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(tool, target)
    prerequisites = [
        ("Runtime", {"SetupFile": "r.exe", **criteria((2, f"{KEY}\\Version", {"VerMin": "2.0"}))}),
        ("Newer", {"SetupFile": "n.exe", **criteria((2, f"{KEY}\\Version", {"VerMin": "3.0"}))}),
        ("Wide", {"SetupFile": "w.exe", "Options": "x",
                  **criteria((7, "HKLM\\Software\\PrereqLintOnly64\\V"))}),
        ("Web", {"Url": "http://127.0.0.1:1/web.exe", "ExactSize": "10",
                 **criteria((5, f"{KEY}\\Missing"))}),
        ("Old", {"SetupFile": "o.exe", "WinNT64Versions": "Windows 7 x64 Service Pack 1",
                 **criteria((5, "HKLM\\Software"))}),
        # The folder of the configuration is the chainer's: the search looks from there.
        ("Beside", {"SetupFile": "b.exe", **criteria((0, "sub\\tool.exe", {"VerMin": "3.1"}))}),
        ("Own folder", {"SetupFile": "f.exe",
                        **criteria((0, "[SETUPEXEDIR]sub\\tool.exe", {"VerMin": "3.1"}))}),
        ("Skipped", {"SetupFile": "s.exe", "Options": "i", **criteria((5, "HKLM\\Software"))}),
        # A value searched as subkeys: the report asks whether type 2 was meant.
        ("Subkeys", {"SetupFile": "k.exe", **criteria((1, f"{KEY}\\Version"))}),
    ]
    package.write_config(config(prerequisites))
    ini = f"{package.folder}\\prereq.ini"
    code, report = lint("--detect", "--json", ini)
    doc = json.loads(report)
    assert code == doc["exitCode"]
    detection = doc["detection"]
    assert detection["osName"] == "Windows 7 x64 Service Pack 1"
    states = {p["name"]: p["state"] for p in detection["prerequisites"]}
    assert states == {
        "Runtime": "StateFound", "Newer": "StateInstallFromPackage", "Wide": "StateFound",
        "Web": "StateMustDownload", "Old": "StateNotApplicable", "Beside": "StateFound",
        "Own folder": "StateFound", "Skipped": "StateInstallFromPackage",
        "Subkeys": "StateInstallFromPackage",
    }
    runtime = detection["prerequisites"][0]
    assert runtime["criteria"] == [{"number": 1, "met": True, "found": ["2.5.1"], "valueText": "",
                                    "why": ""}]
    newer = detection["prerequisites"][1]["criteria"][0]
    assert newer["why"] == "the value '2.5.1' is lower than VerMin 3.0"
    subkeys = detection["prerequisites"][8]["criteria"][0]
    assert subkeys["why"] == (f"the key {KEY}\\Version is absent; {KEY} holds a value 'Version': "
                              "was SearchType 2 (the data of a registry value) meant?")
    assert not prefix.unix(f"{package.folder}\\web.exe").exists()

    code, report = lint("--detect", ini)
    assert "  App1=Runtime: found: every criterion met (1)" in report
    assert ("  App2=Newer: must be installed from the package: decided by "
            "SearchType1=2 (registry value data) not met: found '2.5.1'\n"
            "        why: the value '2.5.1' is lower than VerMin 3.0\n"
            "      setup ") in report
    assert "  App5=Old: not applicable here: the version list" in report
    web = detection["prerequisites"][3]
    assert web["setupPath"].endswith("\\web.exe") and web["setupThere"] is False
    assert web["stateText"] == "must be downloaded"

    # The chainer's own search of the same file (it removes the file afterwards).
    assert package.run() == 0
    found = chainer.results(package.log_messages())
    words = {"StateFound": FOUND, "StateInstallFromPackage": FROM_PACKAGE,
             "StateMustDownload": chainer.DOWNLOAD, "StateNotApplicable": "not applicable"}
    assert found == {name: words[state] for name, state in states.items()}
