"""The Wine test bench: template prefixes, per-test prefixes, running exes with exact exit codes,
the prefix's registry, and UTF-16LE configurations beside a copy of prereq.exe."""
import fcntl
import os
import shutil
import subprocess
import tempfile
import time
import uuid
from pathlib import Path, PureWindowsPath

import chainer

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"
PRODUCT = BUILD / "win32" / "prereq.exe"
LINT = BUILD / "win32" / "prereq-lint.exe"
# The version both exes carry, from its one place.
VERSION = (ROOT / "VERSION").read_text().strip()
TEST_BUILD = BUILD / "win32-tests"
HELPERS = TEST_BUILD / "helpers"
E2E_STATE = BUILD / "e2e"

BASE_ENV = {
    "WINEDEBUG": "-all",
    # No Mono or Gecko installers, no menu entries written to the host.
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}
RUN_TIMEOUT = 60


def wine_env(prefix, extra=None):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    # Wine's WinINet takes a proxy from these when the prefix names none: loopback stays direct.
    for name in ("http_proxy", "https_proxy", "ftp_proxy", "no_proxy"):
        env.pop(name, None)
        env.pop(name.upper(), None)
    env.update(BASE_ENV)
    env["WINEPREFIX"] = str(prefix)
    env.update(extra or {})
    return env


def _make_template(path):
    """A 64-bit prefix that never opens the crash dialog and cannot reach the host's files."""
    tmp = path.with_name(path.name + ".tmp")
    shutil.rmtree(tmp, ignore_errors=True)
    env = wine_env(tmp)
    subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=300,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    regs = [
        ["HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug", "Debugger", ""],
        ["HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug", "Auto", "0"],
        ["HKCU\\Software\\Wine\\X11 Driver", "Decorated", "N"],
    ]
    for key, name, data in regs:
        subprocess.run(["wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"],
                       env=env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-k"], env=env, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    # Drive Z: maps the host's root: a file search over fixed drives must stay in the prefix.
    z = tmp / "dosdevices" / "z:"
    if z.is_symlink():
        z.unlink()
    tools = tmp / "drive_c" / "tools"
    tools.mkdir()
    for exe in HELPERS.glob("*.exe"):
        shutil.copy2(exe, tools / exe.name)
    tmp.rename(path)


def run_id():
    """The same for every xdist worker of one test run, and new for the next run."""
    return os.environ.get("PYTEST_XDIST_TESTRUNUID") or os.environ.setdefault(
        "PREREQ_E2E_RUN", uuid.uuid4().hex)


def template_prefix():
    """One template per test run, shared by the xdist workers."""
    E2E_STATE.mkdir(parents=True, exist_ok=True)
    path = E2E_STATE / f"template-{run_id()}"
    with open(E2E_STATE / "template.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not path.exists():
            for old in E2E_STATE.glob("template-*"):
                shutil.rmtree(old, ignore_errors=True)
            _make_template(path)
    return path


class ExitCodeRun:
    """A Windows program run through exitcode.exe, which writes its exact exit code to a file."""

    def __init__(self, prefix, exe, args, timeout, env):
        self.prefix = prefix
        self.exe = exe
        self.timeout = timeout
        self.out_win = f"C:\\tools\\exit-{uuid.uuid4().hex[:8]}.txt"
        self.started = time.monotonic()
        # The helper's own limit ends a hung program; result()'s ends a hung Wine.
        self.process = prefix.start("C:\\tools\\exitcode.exe", self.out_win, str(timeout * 1000),
                                    exe, *args, env=env)

    def result(self):
        """Waits for the end; the exit code, or TimeoutError when the program outlived its limit."""
        try:
            self.process.wait(timeout=self.timeout + 30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.prefix.kill()
            raise
        self.duration = time.monotonic() - self.started
        out = self.prefix.unix(self.out_win)
        text = out.read_text().strip()
        out.unlink()
        if text == "timeout":
            raise TimeoutError(f"{self.exe} did not end within {self.timeout} s")
        return int(text)


# Wine's own program images in the prefix (over a gigabyte): no test or program writes them, so a
# prefix shares them with its template by hard links; everything else is a copy of its own.
SHARED_IMAGE_FOLDERS = ("system32", "syswow64", "winsxs")
SHARED_IMAGE_SUFFIXES = {".dll", ".exe", ".nls", ".drv", ".sys", ".vxd", ".ocx", ".cpl", ".acm",
                         ".tlb", ".com", ".ax"}


def _is_shared_image(relative):
    parts = relative.parts
    return (len(parts) > 3 and parts[0] == "drive_c" and parts[1] == "windows"
            and parts[2] in SHARED_IMAGE_FOLDERS
            and relative.suffix.lower() in SHARED_IMAGE_SUFFIXES)


def copy_prefix(template, path):
    def copy(src, dst):
        if _is_shared_image(Path(src).relative_to(template)):
            try:
                os.link(src, dst)
                return
            except OSError:  # another file system: copy it
                pass
        shutil.copy2(src, dst)
    shutil.copytree(template, path, symlinks=True, copy_function=copy)


class WinePrefix:
    """A private copy of the template: its own registry, drive C: and wineserver."""

    def __init__(self, template, path):
        copy_prefix(template, path)
        self.path = path
        self.env = wine_env(path)

    # Paths
    def unix(self, win_path):
        p = PureWindowsPath(win_path)
        assert p.drive.upper() == "C:", win_path
        return self.path / "drive_c" / Path(*p.parts[1:])

    # Processes
    def wine(self, *args, timeout=RUN_TIMEOUT, env=None, capture=True):
        # The output goes to files, or nowhere without capture, never to a pipe: a process that
        # the run starts inherits it (a batch file's program, or Wine's desktop process when this
        # program is the one that brings it up), and a pipe would keep this call waiting for that
        # process's end as well as the program's.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            output, errors = (out, err) if capture else (subprocess.DEVNULL, subprocess.DEVNULL)
            try:
                done = subprocess.run(["wine", *args], env={**self.env, **(env or {})},
                                      stdin=subprocess.DEVNULL, stdout=output, stderr=errors,
                                      timeout=timeout)
            except subprocess.TimeoutExpired:
                self.kill()
                raise
            if capture:
                out.seek(0)
                err.seek(0)
                done.stdout, done.stderr = out.read(), err.read()
            return done

    def run(self, exe, *args, timeout=RUN_TIMEOUT, env=None):
        """Runs a Windows program to its end and returns its exact 32-bit exit code."""
        run = self.start_run(exe, *args, timeout=timeout, env=env)
        code = run.result()
        self.last_duration = run.duration
        return code

    def start_run(self, exe, *args, timeout=RUN_TIMEOUT, env=None):
        """Starts a Windows program in the background; result() gives its exact exit code."""
        return ExitCodeRun(self, exe, args, timeout, env)

    def start(self, exe, *args, env=None):
        """Starts a Windows program in the background; output goes nowhere (no pipe to wait on)."""
        return subprocess.Popen(["wine", exe, *args], env={**self.env, **(env or {})},
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Registry
    def reg_add(self, key, name=None, kind="REG_SZ", data=None, view=None):
        args = ["reg", "add", key]
        args += ["/v", name] if name is not None else ["/ve"] if data is not None else []
        if data is not None:
            args += ["/t", kind, "/d", str(data)]
        if view:
            args.append(f"/reg:{view}")
        result = self.wine(*args, "/f")
        assert result.returncode == 0, result.stderr

    def reg_key_exists(self, key, view=None):
        args = ["reg", "query", key] + ([f"/reg:{view}"] if view else [])
        return self.wine(*args).returncode == 0

    def reg_query(self, key, name, view=None):
        """The data of one value as `reg query` prints it, or None when absent."""
        args = ["reg", "query", key, "/v", name] + ([f"/reg:{view}"] if view else [])
        result = self.wine(*args)
        if result.returncode != 0:
            return None
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == name and parts[1].startswith("REG_"):
                return parts[2] if len(parts) == 3 else ""
        return None

    # Files
    def files_under(self, win_folder):
        root = self.unix(win_folder)
        return sorted(str(p.relative_to(root)) for p in root.rglob("*"))


def utf16_config(text, mark=True, newline="\r\n"):
    """The bytes of a configuration: FF FE and UTF-16LE text with the given line ends."""
    body = text.replace("\r\n", "\n").replace("\n", newline)
    return (b"\xff\xfe" if mark else b"") + body.encode("utf-16-le")


class Package:
    """prereq.exe copied into a folder of the prefix, with its configuration beside it."""

    def __init__(self, prefix, folder="C:\\pkg", exe_name="prereq.exe"):
        self.prefix = prefix
        self.folder = folder
        self.exe = f"{folder}\\{exe_name}"
        self.unix_folder = prefix.unix(folder)
        self.unix_folder.mkdir(parents=True, exist_ok=True)
        shutil.copy2(PRODUCT, prefix.unix(self.exe))

    def config_path(self, name=None):
        base = name or PureWindowsPath(self.exe).stem
        return self.prefix.unix(f"{self.folder}\\{base}.ini")

    def write_config(self, text=None, raw=None, name=None):
        data = raw if raw is not None else utf16_config(text)
        self.config_path(name).write_bytes(data)

    def run(self, *args, timeout=RUN_TIMEOUT):
        return self.prefix.run(self.exe, *args, timeout=timeout)

    def log_messages(self, name="prereq.log"):
        """The messages of the log the run wrote beside the chainer."""
        return chainer.log_messages(self.prefix.unix(f"{self.folder}\\{name}"))
