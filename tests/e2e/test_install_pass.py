"""Silent runs of the real prereq.exe under Wine that install: setups from the package (real NSIS
and MSI installers) launched in list order with the command line of the mode, their exit codes
recorded and logged, the re-check, the result codes, the reboot letter and the pages of manual
prerequisites."""
import shutil
import subprocess

import msi
import nsis_setup
import wine
from chainer import FOUND, FROM_PACKAGE, config, criteria
from nsis_setup import HKCU_KEY, copy_setup
from waiting import wait_until

CONTEXT_KEY = "HKCU\\InterbootContext"


def prerequisite(name, setup, value, **keys):
    return (name, {"SetupFile": setup, "NoUiCommandLine": "/S",
                   **criteria((7, f"{HKCU_KEY}\\{value}")), **keys})


# Setups beside the chainer: relative SetupFile paths resolve against the extraction folder.
BESIDE = {"ExtractionFolder": "[SETUPEXEDIR]"}


def run(prefix, package, prerequisites, options="q", timeout=120):
    package.write_config(config(prerequisites, options=options, general=BESIDE))
    code = package.run(timeout=timeout)
    messages = package.log_messages()
    return code, messages


def ran_lines(package):
    ran = package.unix_folder / nsis_setup.RAN_FILE
    return ran.read_text(errors="replace").splitlines() if ran.exists() else []


def test_setups_run_in_list_order_and_the_recheck_finds_them(prefix, package):
    first = copy_setup(package, "first", "First")
    second = copy_setup(package, "second", "Second")
    code, messages = run(prefix, package, [
        prerequisite("First", first, "First", Options="m"),
        prerequisite("Second", second, "Second", Options="m"),
    ])
    assert code == 0
    launched = [m for m in messages if m.startswith(("Launching file:", "Return code"))]
    assert launched == [
        f"Launching file:{package.folder}\\first.exe", "Return code of launched file:0",
        f"Launching file:{package.folder}\\second.exe", "Return code of launched file:0",
    ]
    # The setups got the silent command line and nothing else.
    assert [line.split(" ", 1)[1].strip() for line in ran_lines(package)] == ["/S", "/S"]
    assert prefix.reg_query(HKCU_KEY, "First") == "1"
    # The re-check searches both again and finds them.
    last_launch = max(i for i, m in enumerate(messages) if m.startswith("Return code"))
    after = messages[last_launch + 1:]
    assert after.count(f"Search result:{FOUND}") == 2
    assert messages[-2] == "After running prerequisites we have:  Reboot was required=false"
    assert not prefix.reg_key_exists(CONTEXT_KEY)


def test_a_mandatory_prerequisite_still_missing_after_its_setup_gives_1(prefix, package):
    # The setup writes another value than the one its criterion looks for.
    setup = copy_setup(package, "wrong", "SomethingElse")
    code, messages = run(prefix, package, [prerequisite("Needed", setup, "Needed", Options="m")])
    assert code == 1
    assert messages.count(f"Search result:{FROM_PACKAGE}") == 2  # search and re-check


def test_exit_codes_are_recorded_first_write_wins_logged_unsigned_and_kept_for_a_reboot(
        prefix, package):
    a = copy_setup(package, "a", "A", exit_code=3010)
    b = copy_setup(package, "b", "B", exit_code=-1073741819)  # 0xC0000005
    c = copy_setup(package, "c", "C", exit_code=7)
    package.write_config(config([
        prerequisite("A", a, "A", RetValPropName="Codes"),
        prerequisite("B", b, "B", RetValPropName="Codes"),
        prerequisite("C", c, "C", RetValPropName="CCode", Options="r"),
    ], options="q", general=BESIDE))
    # The restart ends every process of the prefix, the exit-code reader included.
    prefix.wine(package.exe, timeout=120, capture=False)
    subprocess.run(["wineserver", "-w"], env=prefix.env, timeout=60)
    messages = package.log_messages()
    returns = [m for m in messages if m.startswith("Return code")]
    assert returns == ["Return code of launched file:3010",
                       "Return code of launched file:3221225477",
                       "Return code of launched file:7"]
    assert "Rebooting machine..." in messages
    # Wine's restart ends every process of the prefix; the values wait for the next run.
    prefix.kill()
    assert prefix.reg_query(CONTEXT_KEY, "Codes") == "3010"
    assert prefix.reg_query(CONTEXT_KEY, "CCode") == "7"

    # The run after the restart finds the codes of the run before it: here a setup's command line
    # names one. Its own code goes under the same name and the first one stays; with no reboot
    # pending this time, the run ends by deleting the key.
    after = wine.Package(prefix, folder="C:\\after")
    d = copy_setup(after, "d", "D")
    after.write_config(config([
        prerequisite("D", d, "D", RetValPropName="CCode",
                     NoUiCommandLine=f"/S /previous=!{CONTEXT_KEY}\\CCode!"),
    ], options="q", general=BESIDE))
    assert after.run(timeout=120) == 0
    assert [line.split(" ", 1)[1].strip() for line in ran_lines(after)] == ["/S /previous=7"]
    assert not prefix.reg_key_exists(CONTEXT_KEY)


def test_a_mandatory_dependant_of_a_parent_found_at_the_recheck_is_still_judged(prefix, package):
    # The dependant comes first; its setup does not install it, its parent's setup installs the
    # parent.
    child = copy_setup(package, "child", "SomethingElse")
    parent = copy_setup(package, "parent", "Parent")
    code, messages = run(prefix, package, [
        prerequisite("Child", child, "Child", Options="m", ParentPrereq="Parent"),
        prerequisite("Parent", parent, "Parent"),
    ])
    assert prefix.reg_query(HKCU_KEY, "Parent") == "1"
    assert code == 1, "the mandatory dependant is still missing"
    assert messages.count(f"Search result:{FROM_PACKAGE}") >= 2  # search and re-check


def test_launch_paths_the_shell_must_not_take_as_written(prefix, package):
    # "\\?\UNC\server\..." is a server's file: never a folder named UNC beside the chainer.
    planted = package.unix_folder / "UNC" / "server" / "share"
    planted.mkdir(parents=True)
    shutil.copy2(package.unix_folder / copy_setup(package, "planted", "Planted"),
                 planted / "setup.exe")
    # A path far longer than the shell takes fails as a setup that cannot start.
    overlong = "\\".join(["d" * 99] * 20) + "\\setup.exe"
    runs = [(package, "\\\\?\\UNC\\server\\share\\setup.exe"),
            (wine.Package(prefix, folder="C:\\long"), overlong)]
    for where, setup in runs:
        code, messages = run(prefix, where, [prerequisite("Odd", setup, "Odd", Options="m")])
        assert code == 1, setup[:20]
        failed = [i for i, m in enumerate(messages) if m.startswith("Launch failed. Error:")]
        assert len(failed) == 1, setup[:20]
        assert messages[failed[0] + 1] == "Return code of launched file:0"
        log = (where.unix_folder / "prereq.log").read_bytes().decode("utf-16-le")
        assert log.rstrip().endswith("End of Log====================="), "the run ended in order"
    assert prefix.reg_query(HKCU_KEY, "Planted") is None


def test_a_setup_that_cannot_start_ends_the_install_pass(prefix, package):
    later = copy_setup(package, "later", "Later")
    code, messages = run(prefix, package, [
        prerequisite("Missing", "no-such-setup.exe", "Missing", RetValPropName="Gone"),
        prerequisite("Later", later, "Later"),
    ])
    assert code == 0
    failed = messages.index(f"Launching file:{package.folder}\\no-such-setup.exe")
    assert messages[failed + 1].startswith("Launch failed. Error:")
    assert messages[failed + 2] == "Return code of launched file:0"
    assert not any(m == f"Launching file:{package.folder}\\later.exe" for m in messages)
    assert ran_lines(package) == []


def test_both_mode_letters_run_silently_with_the_basic_ui_command_line(prefix, package):
    setup = copy_setup(package, "both", "Both")
    code, _ = run(prefix, package, [
        prerequisite("Both", setup, "Both", BasicUiCommandLine="/S /basic", CommandLine="/S /full"),
    ], options="qb")
    assert code == 0
    assert [line.split(" ", 1)[1].strip() for line in ran_lines(package)] == ["/S /basic"]


def test_file_url_is_launched_in_place(prefix, package):
    setup = copy_setup(package, "local", "Local")
    path = f"{package.folder}\\{setup}"
    code, messages = run(prefix, package, [
        ("Local", {"Url": f"file://{path}", "NoUiCommandLine": "/S",
                   **criteria((7, f"{HKCU_KEY}\\Local"))}),
    ])
    assert code == 0
    assert f"Launching file:{path}" in messages
    assert "Starting download of:Local" not in messages
    assert prefix.reg_query(HKCU_KEY, "Local") == "1"


def test_an_msi_setup_file_is_installed_through_the_shell(prefix, package, tmp_path):
    product = msi.build_msi(tmp_path / "msi", version="4.2.0")
    shutil.copy2(product.path, package.unix_folder / "tiny.msi")
    code, messages = run(prefix, package, [
        ("Tiny", {"SetupFile": "tiny.msi", "NoUiCommandLine": "/qn", "Options": "m",
                  **criteria((3, product.product_code, {"VerMin": "4.2"}))}),
    ])
    assert code == 0
    assert messages.count(f"Search result:{FOUND}") == 1  # found by the re-check


def test_an_open_site_prerequisite_opens_its_shortcut(prefix, package):
    opened = "C:\\tools\\opened.log"
    # The prefix's browser is a recorder: it writes down the shortcut it was given.
    prefix.reg_add("HKLM\\Software\\Classes\\.url", None, data="InternetShortcut")
    prefix.reg_add("HKLM\\Software\\Classes\\InternetShortcut\\shell\\open\\command", None,
                   data=f'C:\\tools\\recordopen.exe {opened} "%1"')
    code, messages = run(prefix, package, [
        ("Manual", {"OpenSite": "http://example.test/manual?x=1",
                    **criteria((7, f"{HKCU_KEY}\\Manual"))}),
    ])
    assert code == 0
    assert "Launching URL:http://example.test/manual?x=1" in messages
    log = prefix.unix(opened)
    # The shell starts the handler and does not wait for it.
    wait_until(lambda: log.exists() and b"URL=" in log.read_bytes(), 5,
               "the handler records the URL")
    lines = log.read_bytes().split(b"\r\n")
    assert lines[0].lower().endswith(b".url")
    assert b"[InternetShortcut]" in lines and b"URL=http://example.test/manual?x=1" in lines
