"""The NSIS main setup of examples/nsis, built from the real prereq.exe and run silently (/S)."""
import shutil
import subprocess

import pytest

import main_setup
import wine
from main_setup import user_file
from waiting import wait_until

EXAMPLE = wine.ROOT / "examples" / "nsis"
RUNTIME_KEY = "HKCU\\Software\\Prereq Example\\Runtime"
APP_KEY = "HKCU\\Software\\Prereq Example"
RUN_ONCE_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"
LOG_COPY = "Prereq Example prerequisites.log"
MISSING_RESULT = "Search result:No acceptable version found. It must be installed from package."


def build_setup(out, config=None, chainer=None, payload=None):
    args = [str(EXAMPLE / "build.sh"), "--out", str(out)]
    args += ["--config", str(config)] if config else []
    args += ["--payload", str(payload)] if payload else []
    args += ["--chainer", str(chainer)] if chainer else []
    subprocess.run(args, check=True, timeout=120, stdout=subprocess.DEVNULL)
    return out


@pytest.fixture(scope="module")
def setups(tmp_path_factory):
    folder = tmp_path_factory.mktemp("nsis")
    # The mandatory runtime's setup is not carried: it stays missing whatever the chainer does.
    text = (EXAMPLE / "prereq.ini.utf8").read_text(encoding="utf-8")
    assert "SetupFile=runtime\\setup.cmd" in text
    uncarried = folder / "uncarried.ini.utf8"
    uncarried.write_text(text.replace("runtime\\setup.cmd", "runtime\\not-carried.exe"),
                         encoding="utf-8")
    # The runtime's setup needs a restart: the chainer restarts Windows after it.
    assert "Options=m\n" in text
    rebooting = folder / "rebooting.ini.utf8"
    rebooting.write_text(text.replace("Options=m\n", "Options=mr\n"), encoding="utf-8")
    # A stand-in for the chainer that reports a restart under way.
    restarting = folder / "restarting.exe"
    source = folder / "restarting.c"
    source.write_text("int main(void) { return -1; }\n")
    subprocess.run(["i686-w64-mingw32-gcc", "-s", "-static", str(source), "-o", str(restarting)],
                   check=True, timeout=60)
    return {
        "example": build_setup(folder / "example.exe"),
        "uncarried": build_setup(folder / "uncarried.exe", config=uncarried),
        "rebooting": build_setup(folder / "rebooting.exe", config=rebooting),
        "restarting": build_setup(folder / "restarting-setup.exe", chainer=restarting),
    }


def run_setup(prefix, setup):
    main_setup.place(prefix, setup)
    return prefix.run(main_setup.TARGET, "/S", timeout=120)


def setup_temp_folders(prefix):
    """The temporary folders NSIS setups make for what they carry."""
    return [p for p in (prefix.path / "drive_c" / "users").glob("*/**/Temp/ns*.tmp") if p.is_dir()]


def chainer_log(prefix):
    """The copy of the chainer's log that the main setup keeps in its temporary folder."""
    return main_setup.log_text(user_file(prefix, LOG_COPY))


def test_a_missing_mandatory_prerequisite_stops_the_main_setup(prefix, setups):
    assert run_setup(prefix, setups["uncarried"]) == 2
    assert MISSING_RESULT in chainer_log(prefix)
    assert user_file(prefix, "Prereq Example/installed.txt") is None
    assert prefix.reg_query(APP_KEY, "InstallFolder") is None
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqExample") is None


def test_with_the_prerequisite_present_the_main_setup_installs(prefix, setups):
    prefix.reg_add(RUNTIME_KEY, "Version", "REG_SZ", "2.5")
    assert run_setup(prefix, setups["example"]) == 0
    assert "Search result:An acceptable version was found." in chainer_log(prefix)
    marker = user_file(prefix, "Prereq Example/installed.txt")
    assert marker is not None and marker.read_text().startswith("Prereq Example is installed.")
    assert prefix.reg_query(APP_KEY, "InstallFolder").endswith("Prereq Example")
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqExample") is None
    # Nothing the chainer leaves running sits in the setup's temporary folder: the setup removes it.
    wait_until(lambda: not setup_temp_folders(prefix), 10, "the setup's temporary folder is gone")


def test_a_restart_under_way_ends_the_main_setup_until_the_next_logon(prefix, setups):
    assert run_setup(prefix, setups["restarting"]) == 3010
    assert user_file(prefix, "Prereq Example/installed.txt") is None
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqExample") == '"C:\\dist\\setup.exe" /S'


def test_the_resume_command_is_registered_before_the_chainer_restarts_windows(prefix, setups):
    main_setup.place(prefix, setups["rebooting"])
    logs = main_setup.run_into_restart(prefix, "/S", log_copy=LOG_COPY)
    assert any("Rebooting machine..." in log for log in logs)
    resume = prefix.reg_query(RUN_ONCE_KEY, "PrereqExample")
    assert resume == '"C:\\dist\\setup.exe" /S'
    assert user_file(prefix, "Prereq Example/installed.txt") is None

    # Wine runs no RunOnce entry of the user after its restart: run the command as the next logon
    # would. The runtime's setup ran before the restart, so the main setup installs now.
    assert prefix.run(main_setup.TARGET, "/S", timeout=120) == 0
    assert user_file(prefix, "Prereq Example/installed.txt") is not None
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqExample") is None


def test_an_authors_own_payload_and_configuration(prefix, tmp_path):
    # The author's payload, with a setup two folders down, and the author's own configuration.
    payload = tmp_path / "payload"
    shutil.copytree(EXAMPLE / "package", payload / "tools" / "deep")
    text = (EXAMPLE / "prereq.ini.utf8").read_text(encoding="utf-8")
    own = tmp_path / "own.ini.utf8"
    own.write_text(text.replace("SetupFile=runtime\\setup.cmd",
                                "SetupFile=tools\\deep\\runtime\\setup.cmd"), encoding="utf-8")
    setup = build_setup(tmp_path / "own.exe", config=own, payload=payload)
    assert run_setup(prefix, setup) == 0
    assert "\\tools\\deep\\runtime\\setup.cmd" in chainer_log(prefix)
    assert prefix.reg_query(RUNTIME_KEY, "Version") is not None
    assert user_file(prefix, "Prereq Example/installed.txt") is not None
