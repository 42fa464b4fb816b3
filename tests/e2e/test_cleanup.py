"""Cleanup at the end of a run of the real prereq.exe: the listed temporary files, the
configuration, and the chainer with its folders, removed by hidden scripts after it has exited."""
import os
import time
from pathlib import Path

import pytest

import wine
from waiting import wait_until

SEP = "\x01"
REMOVAL_WAIT = 20  # seconds for the scripts to remove what waited for the chainer's end


def chainer_config(cleanup_folder, files=()):
    return ("[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n[PREREQ_CHAINER]\r\n"
            f"CleanupFolders={cleanup_folder}\r\nCleanupFiles={SEP.join(files)}\r\n")


def make_file(prefix, win_path, text="x"):
    path = prefix.unix(win_path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def exists(prefix, win_path):
    return prefix.unix(win_path).exists()


def processes(prefix):
    out = "C:\\tools\\procs.txt"
    assert prefix.run("C:\\tools\\listprocs.exe", out) == 0
    names = prefix.unix(out).read_text().lower().split()
    prefix.unix(out).unlink()
    return names


def removal_scripts(prefix):
    """What the removal left in the temporary folders: scripts and reserved names."""
    users = prefix.path / "drive_c" / "users"
    return sorted(str(p) for p in users.rglob("EXE*") if p.parent.name.lower() == "temp")


def assert_scripts_ended(prefix):
    # A script ends right after it has deleted itself: give the interpreter a moment to exit.
    wait_until(lambda: "cmd.exe" not in processes(prefix), 10, "the interpreters end")
    assert "ping.exe" not in processes(prefix)
    assert removal_scripts(prefix) == []


def test_listed_files_inside_the_cleanup_folder_and_the_configuration_are_deleted(prefix, package):
    inside = ["C:\\T\\X\\a.cab", "C:\\T\\X\\deep\\er\\b.txt"]
    outside = {
        "C:\\T\\X2\\c.txt": "C:\\T\\X2\\c.txt",  # a sibling whose name starts the same
        "C:\\other\\d.txt": "C:\\other\\d.txt",
        "C:\\T\\X\\..\\Y\\e.txt": "C:\\T\\Y\\e.txt",
        "C:\\T\\X\\sub/../../Y/g.txt": "C:\\T\\Y\\g.txt",
        "r.txt": "C:\\pkg\\r.txt",  # relative to the chainer's folder, the current one
    }
    for path in inside + list(outside.values()) + ["C:\\T\\X\\keep.txt"]:
        make_file(prefix, path)
    package.write_config(chainer_config("C:\\T\\X", inside + list(outside)))

    assert package.run() == 0
    for path in inside:
        assert not exists(prefix, path), path
    assert not exists(prefix, "C:\\T\\X\\deep"), "emptied folders inside the cleanup folder go"
    assert not package.config_path().exists()
    for token, path in outside.items():
        assert exists(prefix, path), token
    assert prefix.files_under("C:\\T\\X") == ["keep.txt"]

    wait_until(lambda: not exists(prefix, package.exe), REMOVAL_WAIT, "the chainer is removed")
    assert prefix.files_under("C:\\pkg") == ["r.txt"], "a folder outside the cleanup folder stays"
    assert_scripts_ended(prefix)


@pytest.mark.parametrize("cleanup_folder,chainer_folder,removed", [
    ("C:\\T\\X", "C:\\T\\X\\a\\sub", "C:\\T\\X\\a"),
    ("C:\\T\\X\\", "C:\\T\\X\\sub", "C:\\T\\X\\sub"),
    ("C:\\T\\X", "C:\\T\\X\\50%off", "C:\\T\\X\\50%off"),
    ("C:\\T\\X", "C:\\T\\X\\Long Folder!b & c(1)", "C:\\T\\X\\Long Folder!b & c(1)"),
    ("C:\\T\\X", "C:\\T\\X", None),
])
def test_the_chainer_and_its_folders_go_after_it_has_exited(prefix, cleanup_folder,
                                                            chainer_folder, removed):
    package = wine.Package(prefix, folder=chainer_folder)
    make_file(prefix, "C:\\T\\keep.txt")
    package.write_config(chainer_config(cleanup_folder))

    assert package.run() == 0
    assert not package.config_path().exists()
    gone = removed or package.exe
    wait_until(lambda: not exists(prefix, gone), REMOVAL_WAIT, f"{gone} is removed")
    assert prefix.files_under("C:\\T") == ["X", "keep.txt"], "the cleanup folder itself stays"
    assert_scripts_ended(prefix)


def test_a_folder_that_holds_more_than_the_chainer_stays(prefix):
    package = wine.Package(prefix, folder="C:\\T\\X\\sub")
    make_file(prefix, "C:\\T\\X\\sub\\other.txt")
    package.write_config(chainer_config("C:\\T\\X"))

    assert package.run() == 0
    wait_until(lambda: not exists(prefix, package.exe), REMOVAL_WAIT, "the chainer is removed")
    assert_scripts_ended(prefix)
    assert prefix.files_under("C:\\T\\X") == ["sub", "sub/other.txt"]


def test_without_the_chainer_section_everything_stays(prefix):
    package = wine.Package(prefix, folder="C:\\T\\X\\sub")
    make_file(prefix, "C:\\T\\X\\a.cab")
    package.write_config("[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n"
                         "[CHAINER]\r\nCleanupFolders=C:\\T\\X\r\nCleanupFiles=C:\\T\\X\\a.cab\r\n")

    assert package.run() == 0
    assert removal_scripts(prefix) == [], "no script was written"
    assert "cmd.exe" not in processes(prefix)
    assert prefix.files_under("C:\\T\\X") == ["a.cab", "sub", "sub/prereq.exe", "sub/prereq.ini"]


def wine_processes(prefix, name):
    """The host processes of this prefix whose command line names the program."""
    found = []
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            environ = (proc / "environ").read_bytes().split(b"\0")
            cmdline = (proc / "cmdline").read_bytes().lower()
        except OSError:
            continue
        if f"WINEPREFIX={prefix.path}".encode() in environ and name.encode() in cmdline:
            found.append(proc)
    return found


def cpu_seconds(proc):
    fields = (proc / "stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def test_a_script_that_cannot_remove_its_folder_waits_idle_and_gives_up(prefix):
    # sub keeps another file, so C:\T\X\a never becomes empty: its script can only give up.
    package = wine.Package(prefix, folder="C:\\T\\X\\a\\sub")
    make_file(prefix, "C:\\T\\X\\a\\sub\\other.txt")
    package.write_config(chainer_config("C:\\T\\X"))
    assert package.run() == 0
    wait_until(lambda: not exists(prefix, package.exe), REMOVAL_WAIT, "the chainer is removed")
    wait_until(lambda: len(removal_scripts(prefix)) == 1, 10, "only the folder script is left")
    script = Path(removal_scripts(prefix)[0])
    text = script.read_bytes()
    assert b'rd "C:\\T\\X\\a" \r\n' in text and b"if %n% geq 300 goto done\r\n" in text

    interpreters = wine_processes(prefix, "cmd.exe")
    assert len(interpreters) == 1
    before = cpu_seconds(interpreters[0])
    time.sleep(3)
    assert script.exists() and interpreters[0].exists(), "the script still waits"
    assert cpu_seconds(interpreters[0]) - before < 0.5, "the script pauses between tries"

    # The same script with a limit of 3 tries ends by itself and deletes itself.
    copy_win = "C:\\t\\giveup.bat"
    copy = prefix.unix(copy_win)
    copy.parent.mkdir(parents=True)
    own = text.rsplit(b"\r\n", 1)[1].split(b'"')[1]
    copy.write_bytes(text.replace(b"geq 300", b"geq 3").replace(own, copy_win.encode()))
    start = time.monotonic()
    prefix.wine("cmd", "/c", copy_win, timeout=30, capture=False)
    assert time.monotonic() - start < 15
    assert not copy.exists()
    assert exists(prefix, "C:\\T\\X\\a\\sub\\other.txt")


def test_scripts_in_a_temporary_folder_outside_the_code_page_remove_themselves(prefix):
    # The Cyrillic letters have no form in the ANSI code page (1252) of this prefix.
    temp = "C:\\temp\\Жук"
    prefix.unix(temp).mkdir(parents=True)
    for name in ("TEMP", "TMP"):
        prefix.reg_add("HKCU\\Environment", name, "REG_SZ", temp)
    package = wine.Package(prefix, folder="C:\\T\\X\\sub")
    package.write_config(chainer_config("C:\\T\\X"))

    assert package.run() == 0
    wait_until(lambda: not exists(prefix, "C:\\T\\X\\sub"), REMOVAL_WAIT, "the chainer's folder goes")
    wait_until(lambda: "cmd.exe" not in processes(prefix), 10, "the interpreters end")
    assert sorted(p.name for p in prefix.unix(temp).iterdir()) == [], "nothing is left"
    assert prefix.files_under("C:\\T") == ["X"]


def test_a_listed_file_behind_a_link_is_not_deleted(prefix, package):
    # A host symbolic link inside the prefix's drive is a reparse point for Wine.
    make_file(prefix, "C:\\other\\d.txt")
    make_file(prefix, "C:\\T\\X\\own.txt")
    prefix.unix("C:\\T\\X\\link").symlink_to("../../other")
    package.write_config(chainer_config("C:\\T\\X", ["C:\\T\\X\\link\\d.txt", "C:\\T\\X\\own.txt"]))
    assert package.run() == 0
    assert exists(prefix, "C:\\other\\d.txt"), "nothing is deleted through the link"
    assert prefix.unix("C:\\T\\X\\link").is_symlink()
    assert not exists(prefix, "C:\\T\\X\\own.txt")
