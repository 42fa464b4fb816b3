"""Detection by the real prereq.exe under Wine: registry, file and operating-system criteria,
the filters, and the detection-only run."""
import shutil

import pytest

import chainer
from chainer import DOWNLOAD, FOUND, FROM_PACKAGE, config, criteria

KEY = "HKLM\\Software\\PrereqTest"


def run_detection(prefix, package, prerequisites, options=""):
    package.write_config(config(prerequisites, options=options))
    code = package.run()
    messages = package.log_messages()
    return code, messages, chainer.results(messages)


def setup_file(name, *items, **keys):
    return (name, {"SetupFile": f"{name}.exe", **criteria(*items), **keys})


def test_registry_criteria(prefix, package):
    prefix.reg_add(KEY, "Text", "REG_SZ", "2.5.1")
    prefix.reg_add(KEY, "Number", "REG_DWORD", "200")
    prefix.reg_add(KEY, "Word", "REG_SZ", "Release-2a")
    prefix.reg_add(f"{KEY}\\Versions\\v1.4")
    prefix.reg_add(f"{KEY}\\Versions\\v2.1")
    # Each criterion type once over the real registry; the comparison letters themselves are
    # rules of the code and have their table in the unit tests.
    cases = {
        # name: (criterion, expected)
        "text at least 2.5": ((2, f"{KEY}\\Text", {"VerMin": "2.5"}), FOUND),
        "text at most 2.4": ((2, f"{KEY}\\Text", {"VerMax": "2.4"}), FROM_PACKAGE),
        "subkey 2.0 or later": ((1, f"{KEY}\\Versions", {"VerMin": "2.0"}), FOUND),
        "subkey 3.0 or later": ((1, f"{KEY}\\Versions", {"VerMin": "3.0"}), FROM_PACKAGE),
        "key exists": ((5, f"{KEY}\\Versions"), FOUND),
        "key absent": ((6, f"{KEY}\\Missing"), FOUND),
        "key absent but present": ((6, KEY), FROM_PACKAGE),
        "value exists": ((7, f"{KEY}\\Number"), FOUND),
        "value absent": ((8, f"{KEY}\\Nothing"), FOUND),
        # A REG_DWORD compares by its number, a REG_SZ as the text without its terminator.
        "dword greater than 100": ((9, f"{KEY}\\Number", {"RefContent": "G100"}), FOUND),
        "text equals": ((9, f"{KEY}\\Word", {"RefContent": "MRelease-2a"}), FOUND),
        "text ends with": ((9, f"{KEY}\\Word", {"RefContent": "E-2a"}), FOUND),
        "unknown type": ((12, "anything"), FOUND),
    }
    prerequisites = [setup_file(name, criterion) for name, (criterion, _) in cases.items()]
    code, _, found = run_detection(prefix, package, prerequisites)
    assert code == 0
    assert found == {name: expected for name, (_, expected) in cases.items()}


def test_64_bit_registry_view_and_file_system_with_x(prefix, package):
    prefix.reg_add("HKLM\\Software\\Only64", "V", "REG_SZ", "1.0", view=64)
    prefix.reg_add("HKLM\\Software\\Only32", "V", "REG_SZ", "1.0", view=32)
    # The 64-bit system folder, which a 32-bit program sees only with redirection off.
    prefix.unix("C:\\windows\\system32\\only64.txt").write_text("64")
    prerequisites = [
        setup_file("64 with x", (7, "HKLM\\Software\\Only64\\V"), Options="x"),
        setup_file("64 without x", (7, "HKLM\\Software\\Only64\\V")),
        setup_file("32 with x", (7, "HKLM\\Software\\Only32\\V"), Options="x"),
        setup_file("32 without x", (7, "HKLM\\Software\\Only32\\V")),
        setup_file("file with x", (0, "[SystemFolder]only64.txt"), Options="x"),
        setup_file("file without x", (0, "[SystemFolder]only64.txt")),
    ]
    _, _, found = run_detection(prefix, package, prerequisites)
    assert found == {"64 with x": FOUND, "64 without x": FROM_PACKAGE,
                     "32 with x": FROM_PACKAGE, "32 without x": FOUND,
                     "file with x": FOUND, "file without x": FROM_PACKAGE}


def place(prefix, exe, win_path):
    target = prefix.unix(win_path)
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(exe, target)


def test_file_criteria(prefix, package):
    import exes
    place(prefix, exes.versioned_exe((1, 2, 3, 4)), "C:\\apps\\tool.exe")
    place(prefix, exes.versioned_exe((3, 0, 0, 0)), "C:\\tree\\a\\b\\deep.exe")
    place(prefix, exes.versioned_exe(None), "C:\\apps\\plain.exe")
    prerequisites = [
        setup_file("version in bounds", (0, "C:\\apps\\tool.exe", {"VerMin": "1.2", "VerMax": "1.3"})),
        setup_file("version too low", (0, "C:\\apps\\tool.exe", {"VerMin": "1.2.3.5"})),
        setup_file("exists, no bounds", (0, "C:\\apps\\plain.exe")),
        setup_file("no version resource, bound", (0, "C:\\apps\\plain.exe", {"VerMin": "1.0"})),
        setup_file("missing", (0, "C:\\apps\\none.exe")),
        setup_file("depth 2 reaches", (0, "C:\\tree\\deep.exe?2", {"VerMin": "3.0"})),
        setup_file("depth 1 does not", (0, "C:\\tree\\deep.exe?1")),
        setup_file("bare name on fixed drives", (0, "deep.exe?3", {"VerMin": "3.0"})),
        setup_file("folder property", (0, "[WindowsFolder]notepad.exe")),
    ]
    _, _, found = run_detection(prefix, package, prerequisites)
    assert found == {
        "version in bounds": FOUND, "version too low": FROM_PACKAGE,
        "exists, no bounds": FOUND, "no version resource, bound": FROM_PACKAGE,
        "missing": FROM_PACKAGE, "depth 2 reaches": FOUND, "depth 1 does not": FROM_PACKAGE,
        "bare name on fixed drives": FOUND, "folder property": FOUND,
    }


def test_operators_and_skip_detection(prefix, package):
    prefix.reg_add(KEY, "Text", "REG_SZ", "2.5.1")
    yes, no = (7, f"{KEY}\\Text"), (7, f"{KEY}\\Nothing")
    prerequisites = [
        setup_file("all of yes no", yes, no),
        setup_file("one of no yes", no, yes, Operator="1"),
        setup_file("other operator", yes, Operator="2"),
        setup_file("no criteria"),
        setup_file("no criteria any", Operator="1"),
        setup_file("skip detection", yes, Options="i"),
        ("web", {"Url": "http://127.0.0.1:1/x.exe", **criteria(no)}),
    ]
    _, _, found = run_detection(prefix, package, prerequisites)
    assert found == {"all of yes no": FROM_PACKAGE, "one of no yes": FOUND,
                     "other operator": FROM_PACKAGE, "no criteria": FOUND,
                     "no criteria any": FROM_PACKAGE, "skip detection": FROM_PACKAGE,
                     "web": DOWNLOAD}


def test_detection_only_run(prefix, package):
    prefix.reg_add("HKCU\\InterbootContext", "Code", "REG_SZ", "0")
    code, messages, _ = run_detection(prefix, package, [
        setup_file("Present", (5, "HKLM\\Software")),
        setup_file("Missing", (5, f"{KEY}\\Missing")),
    ])
    assert code == 0
    assert messages == [
        "Searching for:Present", f"Search result:{FOUND}",
        "Searching for:Missing", f"Search result:{FROM_PACKAGE}",
        "Prerequisite selected for install:Missing",
        "After running prerequisites we have:  Reboot was required=false",
        "=====================End of Log=====================",
    ]
    assert not prefix.reg_key_exists("HKCU\\InterbootContext")


def test_nothing_to_install(prefix, package):
    code, messages, _ = run_detection(prefix, package, [setup_file("Present", (5, "HKLM\\Software"))],
                                      options="q")
    assert code == 0
    assert messages == ["Searching for:Present", f"Search result:{FOUND}",
                        "No prerequisite must be installed.",
                        "=====================End of Log====================="]


WIN7 = "Windows 7 x64 Service Pack 1"


# The names Wine's versions give a 32-bit program in a 64-bit prefix. A program whose manifest
# names no newer Windows is told 6.2 on later versions, as on Windows itself.
@pytest.mark.parametrize("version,name", [
    (None, WIN7),
    ("winxp64", "Windows XP x64 Service Pack 2"),
    ("vista", "Windows Vista x64 Service Pack 2"),
    ("win2003", "Windows Server 2003 x64 Service Pack 2"),
    ("win8", "Windows 8 x64"),
    ("win10", "Windows 8 x64"),
    ("nt40", "Windows NT 4.0 Service Pack 6"),
])
def test_operating_system_names_and_filters(prefix, package, version, name):
    if version:
        prefix.reg_add("HKCU\\Software\\Wine", "Version", "REG_SZ", version)
    others = "Windows Vista x64, Windows 7 x64"
    prerequisites = [
        setup_file("named", (5, "HKLM\\Software\\Missing"), WinNT64Versions=f"{others}, {name}"),
        setup_file("others", (5, "HKLM\\Software\\Missing"), WinNT64Versions=others),
        setup_file("whole family", (5, "HKLM\\Software\\Missing"),
                   WinNT64Versions="Windows XP/Vista/Windows 7/Windows 8 x64"),
        setup_file("32-bit list", (5, "HKLM\\Software\\Missing"),
                   WinNTVersions="Windows NT/2000/XP/Vista/Windows 7/Windows 8 x86"),
    ]
    _, _, found = run_detection(prefix, package, prerequisites)
    assert found == {"named": "not applicable", "others": FROM_PACKAGE,
                     "whole family": "not applicable", "32-bit list": FROM_PACKAGE}


@pytest.mark.parametrize("lang,langid,text", [
    ("en_US.UTF-8", 1033, "1033-English (United States)"),
    ("de_DE.UTF-8", 1031, "1031-German (Germany)"),
])
def test_language_filter(prefix, package, lang, langid, text):
    prefix.env["LANG"] = prefix.env["LC_ALL"] = lang
    prerequisites = [
        setup_file("english", (5, "HKLM\\Software"), LanguageList="1033"),
        setup_file("german", (5, "HKLM\\Software"), LanguageList="1031;"),
        setup_file("any", (5, "HKLM\\Software")),
    ]
    _, messages, found = run_detection(prefix, package, prerequisites)
    assert f"SystemDefault LangID={text}" in messages
    assert found == {"english": FOUND if langid == 1033 else "not applicable",
                     "german": FOUND if langid == 1031 else "not applicable", "any": FOUND}


def test_windows_installer_criteria(prefix, package, installed_msi):
    msi = installed_msi
    unknown = "{00000000-1111-2222-3333-444444444444}"
    prerequisites = [
        setup_file("product in bounds", (3, msi.product_code, {"VerMin": "2.5", "VerMax": "2.5.1"})),
        setup_file("product too old", (3, msi.product_code, {"VerMin": "3.0"})),
        setup_file("unknown product", (3, unknown)),
        setup_file("upgrade code", (4, msi.upgrade_code, {"VerMin": "2.0"})),
        setup_file("unknown upgrade code", (4, unknown)),
        setup_file("component", (11, msi.component_code)),
        setup_file("unknown component", (11, unknown)),
    ]
    _, _, found = run_detection(prefix, package, prerequisites)
    assert found == {"product in bounds": FOUND, "product too old": FROM_PACKAGE,
                     "unknown product": FROM_PACKAGE, "upgrade code": FOUND,
                     "unknown upgrade code": FROM_PACKAGE, "component": FOUND,
                     "unknown component": FROM_PACKAGE}
