"""The Inno Setup main setup of examples/inno, built with Inno Setup's compiler under Wine from the
real prereq.exe and run silently (/VERYSILENT) on an X display of its own, which Inno Setup's
setups need even when silent; and its prerequisite, a real Inno Setup installer, chained by the
chainer alone."""
import fcntl
import shutil
import subprocess

import chainer
import main_setup
import wine
from chainer import config, criteria
from main_setup import user_file

EXAMPLE = wine.ROOT / "examples" / "inno"
# /LOG: each Inno Setup setup, the main one and the runtime's (its command line in the example's
# configuration), leaves its log in the user's temporary folder, which a failure shows.
SILENT = ("/VERYSILENT", "/SUPPRESSMSGBOXES")
LOGGED = (*SILENT, "/LOG")
APP_KEY = "HKCU\\Software\\Prereq Inno Example"
RUN_ONCE_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"
LOG_COPY = "Prereq Inno Example prerequisites.log"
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


def example_setup(kind):
    """The example main setup, built once per test run for every xdist worker: "example" as it
    is, "uncarried" with a configuration whose runtime setup the package does not carry (it stays
    missing), "rebooting" with the letter "r" for the runtime (the chainer restarts Windows after
    its setup), "restarting" with a stand-in for the chainer that reports a restart under way."""
    folder = wine.E2E_STATE / f"inno-{wine.run_id()}"
    out = folder / f"{kind}.exe"
    with open(wine.E2E_STATE / "inno.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not folder.exists():
            for old in wine.E2E_STATE.glob("inno-*"):
                shutil.rmtree(old, ignore_errors=True)
            folder.mkdir()
        if out.exists():
            return out
        text = (EXAMPLE / "prereq.ini.utf8").read_text(encoding="utf-8")
        changes = {"uncarried": ("SetupFile=runtime\\example-runtime-setup.exe\n",
                                 "SetupFile=not-carried.exe\n"),
                   "rebooting": ("Options=m\n", "Options=mr\n")}
        if kind in changes:
            old, new = changes[kind]
            assert text.count(old) == 1
            config_file = folder / f"{kind}.ini.utf8"
            config_file.write_text(text.replace(old, new), encoding="utf-8")
            return build(out, "--config", config_file)
        if kind == "restarting":
            source, stand_in = folder / "restarting.c", folder / "restarting-chainer.exe"
            source.write_text("int main(void) { return -1; }\n")
            subprocess.run(["i686-w64-mingw32-gcc", "-s", "-static", str(source), "-o",
                            str(stand_in)], check=True, timeout=60)
            return build(out, "--chainer", stand_in)
        return build(out)


def run_setup(prefix, display, kind):
    main_setup.place(prefix, example_setup(kind))
    return prefix.run(main_setup.TARGET, *LOGGED, timeout=180, env=display.env)


def setup_logs(prefix):
    """What the Inno Setup setups of the run logged: the reason of one that failed."""
    logs = sorted((prefix.path / "drive_c" / "users").glob("*/**/Temp/Setup Log *.txt"))
    return "\n".join(f"== {log.name}\n{log.read_text(errors='replace')}" for log in logs)


def chainer_log(prefix):
    """The copy of the chainer's log that the main setup keeps in the user's temporary folder."""
    return main_setup.log_text(user_file(prefix, LOG_COPY))


def installed(prefix):
    return user_file(prefix, "Prereq Inno Example/installed.txt") is not None


def test_the_main_setup_installs_its_prerequisite_first_then_itself(prefix, display):
    assert run_setup(prefix, display, "example") == 0, setup_logs(prefix)
    log = chainer_log(prefix)
    assert f"Search result:{chainer.FROM_PACKAGE}" in log
    assert f"Search result:{chainer.FOUND}" in log  # the re-check, after the runtime's setup
    assert prefix.reg_query(RUNTIME_KEY, "DisplayVersion") == "2.5"
    assert installed(prefix)
    assert prefix.reg_query(APP_KEY, "InstallFolder").endswith("Prereq Inno Example")
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample") is None


def test_a_missing_mandatory_prerequisite_stops_the_main_setup(prefix, display):
    assert run_setup(prefix, display, "uncarried") == EXIT_PREPARE_FAILED, setup_logs(prefix)
    assert f"Search result:{chainer.FROM_PACKAGE}" in chainer_log(prefix)
    assert not installed(prefix)
    assert prefix.reg_query(APP_KEY, "InstallFolder") is None
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample") is None


def test_a_restart_under_way_ends_the_main_setup_until_the_next_logon(prefix, display):
    assert run_setup(prefix, display, "restarting") == EXIT_PREPARE_RESTART, setup_logs(prefix)
    assert not installed(prefix)
    assert (prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample")
            == '"C:\\dist\\setup.exe" /VERYSILENT /SUPPRESSMSGBOXES')


def test_the_resume_command_is_registered_before_the_chainer_restarts_windows(prefix, display):
    main_setup.place(prefix, example_setup("rebooting"))
    logs = main_setup.run_into_restart(prefix, *LOGGED, log_copy=LOG_COPY, env=display.env)
    assert any("Rebooting machine..." in log for log in logs), setup_logs(prefix)
    assert (prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample")
            == '"C:\\dist\\setup.exe" /VERYSILENT /SUPPRESSMSGBOXES')
    assert not installed(prefix)

    # Wine runs no RunOnce entry of the user after its restart: run the command as the next logon
    # would. The runtime's setup ran before the restart, so the main setup installs now.
    assert prefix.run(main_setup.TARGET, *LOGGED, timeout=180, env=display.env) == 0, \
        setup_logs(prefix)
    assert installed(prefix)
    assert prefix.reg_query(RUN_ONCE_KEY, "PrereqInnoExample") is None


def test_an_inno_setup_prerequisite_that_asks_for_a_restart(prefix, display, package):
    # Without the letter "r" the restart code only pauses the chainer: no restart, and the
    # re-check finds the runtime by its uninstall key's DisplayVersion.
    build(package.unix_folder / "runtime.exe", "--runtime-only", "--runtime-restarts")
    package.write_config(config([("Runtime", {
        "SetupFile": "runtime.exe",
        "NoUiCommandLine": "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010 /LOG",
        **criteria((2, f"{RUNTIME_KEY}\\DisplayVersion", {"VerMin": "2.5"})),
        "Options": "m"})], options="q", general={"ExtractionFolder": "[SETUPEXEDIR]"}))
    assert prefix.run(package.exe, timeout=180, env=display.env) == 0, setup_logs(prefix)
    messages = package.log_messages()
    assert "Return code of launched file:3010" in messages
    assert "Rebooting machine..." not in messages
    assert messages.count(f"Search result:{chainer.FOUND}") == 1


def test_an_authors_own_payload_and_configuration(prefix, display, tmp_path):
    # The author's payload keeps its subfolders: the setup lands in {tmp}\tools\deep\ beside
    # the chainer, where the author's own configuration names it.
    payload = tmp_path / "payload"
    (payload / "tools" / "deep").mkdir(parents=True)
    build(payload / "tools" / "deep" / "runtime.exe", "--runtime-only")
    (payload / "readme.txt").write_text("carried too\n")
    text = (EXAMPLE / "prereq.ini.utf8").read_text(encoding="utf-8")
    own = tmp_path / "own.ini.utf8"
    own.write_text(text.replace("SetupFile=runtime\\example-runtime-setup.exe\n",
                                "SetupFile=tools\\deep\\runtime.exe\n"), encoding="utf-8")
    setup = build(tmp_path / "own.exe", "--payload", payload, "--config", own)
    main_setup.place(prefix, setup)
    assert prefix.run(main_setup.TARGET, *LOGGED, timeout=180, env=display.env) == 0, \
        setup_logs(prefix)
    assert "\\tools\\deep\\runtime.exe" in chainer_log(prefix)
    assert prefix.reg_query(RUNTIME_KEY, "DisplayVersion") == "2.5"
    assert installed(prefix)
