"""The Inno Setup main setup of examples/inno, built with Inno Setup's compiler under Wine from the
real prereq.exe and run silently (/VERYSILENT) on an X display of its own, which Inno Setup's
setups need even when silent; and its prerequisite, a real Inno Setup installer, chained by the
chainer alone."""
import subprocess

import pytest

import chainer
import wine
from chainer import config, criteria

EXAMPLE = wine.ROOT / "examples" / "inno"
SILENT = ("/VERYSILENT", "/SUPPRESSMSGBOXES")
APP_KEY = "HKCU\\Software\\Prereq Inno Example"
RUN_ONCE_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"
RUNTIME_KEY = ("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
               "Prereq Example Runtime_is1")
# What an Inno Setup setup returns when PrepareToInstall stops it, and when it also asks for a
# restart.
EXIT_PREPARE_FAILED = 7
EXIT_PREPARE_RESTART = 8


def build(out, *args):
    subprocess.run([str(EXAMPLE / "build.sh"), "--out", str(out), *map(str, args)], check=True,
                   timeout=300, stdout=subprocess.DEVNULL)
    return out


@pytest.fixture(scope="module")
def setups(tmp_path_factory):
    folder = tmp_path_factory.mktemp("inno")
    text = (EXAMPLE / "prereq.ini.utf8").read_text(encoding="utf-8")
    assert "SetupFile=example-runtime-setup.exe" in text
    # The mandatory runtime's setup is not where the configuration says: it stays missing.
    uncarried = folder / "uncarried.ini.utf8"
    uncarried.write_text(text.replace("example-runtime-setup.exe", "not-carried.exe"),
                         encoding="utf-8")
    # A stand-in for the chainer that reports a restart under way.
    restarting = folder / "restarting.exe"
    source = folder / "restarting.c"
    source.write_text("int main(void) { return -1; }\n")
    subprocess.run(["i686-w64-mingw32-gcc", "-s", "-static", str(source), "-o", str(restarting)],
                   check=True, timeout=60)
    return {
        "example": build(folder / "example.exe"),
        "uncarried": build(folder / "uncarried.exe", "--config", uncarried),
        "restarting": build(folder / "restarting-setup.exe", "--chainer", restarting),
    }


def run_setup(prefix, display, setup):
    target = prefix.unix("C:\\dist\\setup.exe")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(setup.read_bytes())
    return prefix.run("C:\\dist\\setup.exe", *SILENT, timeout=180, env=display.env)


def user_file(prefix, relative):
    """A file in a folder of the user's profile, such as AppData/Local/x or Temp/x."""
    found = list((prefix.path / "drive_c" / "users").glob(f"*/**/{relative}"))
    return found[0] if found else None


def chainer_log(prefix):
    """The copy of the chainer's log that the main setup keeps in the user's temporary folder."""
    path = user_file(prefix, "Prereq Inno Example prerequisites.log")
    return path.read_bytes()[2:].decode("utf-16-le") if path else ""


def installed(prefix):
    return user_file(prefix, "Prereq Inno Example/installed.txt") is not None


def test_the_main_setup_installs_its_prerequisite_first_then_itself(prefix, display, setups):
    assert run_setup(prefix, display, setups["example"]) == 0
    log = chainer_log(prefix)
    assert f"Search result:{chainer.FROM_PACKAGE}" in log
    assert f"Search result:{chainer.FOUND}" in log  # the re-check, after the runtime's setup
    assert prefix.reg_query(RUNTIME_KEY, "DisplayVersion") == "2.5"
    assert installed(prefix)
    assert prefix.reg_query(APP_KEY, "InstallFolder").endswith("Prereq Inno Example")
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample") is None


def test_a_missing_mandatory_prerequisite_stops_the_main_setup(prefix, display, setups):
    assert run_setup(prefix, display, setups["uncarried"]) == EXIT_PREPARE_FAILED
    assert f"Search result:{chainer.FROM_PACKAGE}" in chainer_log(prefix)
    assert not installed(prefix)
    assert prefix.reg_query(APP_KEY, "InstallFolder") is None
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample") is None


def test_a_restart_under_way_ends_the_main_setup_until_the_next_logon(prefix, display, setups):
    assert run_setup(prefix, display, setups["restarting"]) == EXIT_PREPARE_RESTART
    assert not installed(prefix)
    assert (prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample")
            == '"C:\\dist\\setup.exe" /VERYSILENT /SUPPRESSMSGBOXES')


def test_an_inno_setup_prerequisite_that_asks_for_a_restart(prefix, display, package):
    # Without the letter "r" the restart code only pauses the chainer: no restart, and the
    # re-check finds the runtime by its uninstall key's DisplayVersion.
    build(package.unix_folder / "runtime.exe", "--runtime-only", "--runtime-restarts")
    package.write_config(config([("Runtime", {
        "SetupFile": "runtime.exe",
        "NoUiCommandLine": "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010",
        **criteria((2, f"{RUNTIME_KEY}\\DisplayVersion", {"VerMin": "2.5"})),
        "Options": "m"})], options="q", general={"ExtractionFolder": "[SETUPEXEDIR]"}))
    assert prefix.run(package.exe, timeout=180, env=display.env) == 0
    messages = package.log_messages()
    assert "Return code of launched file:3010" in messages
    assert "Rebooting machine..." not in messages
    assert messages.count(f"Search result:{chainer.FOUND}") == 1

