"""Real installers for the prerequisites of the end-to-end tests, built with Debian's makensis:
run silently with /S, each writes one HKCU registry value, appends its command line to a file
beside itself and exits with the code it was built with."""
import fcntl
import hashlib
import shutil
import subprocess
from pathlib import Path

import wine
from chainer import criteria

SCRIPT = Path(__file__).resolve().parent / "data" / "test_setup.nsi"
CACHE = wine.E2E_STATE / "nsis"
RAN_FILE = "setup-ran.txt"
KEY = "Software\\PrereqTest"
# Where the setups write their value by default.
HKCU_KEY = f"HKCU\\{KEY}"


def test_setup(key=KEY, value="Installed", data="1", exit_code=0):
    """The path of an installer that writes HKCU\\key value=data and exits with exit_code."""
    if shutil.which("makensis") is None:
        raise RuntimeError("the act-half tests need makensis (Debian package nsis)")
    defines = {"KEY": key, "VALUE": value, "DATA": data, "EXIT": str(exit_code),
               "LOGNAME": RAN_FILE}
    name = hashlib.sha1(repr(sorted(defines.items())).encode()).hexdigest()[:12]
    CACHE.mkdir(parents=True, exist_ok=True)
    exe = CACHE / f"setup-{name}.exe"
    with open(CACHE / "build.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not exe.exists():
            tmp = CACHE / f"setup-{name}.tmp.exe"
            args = ["makensis", "-V2", f"-DOUT={tmp}"] + [f"-D{k}={v}" for k, v in defines.items()]
            subprocess.run(args + [str(SCRIPT)], check=True, timeout=120,
                           stdout=subprocess.DEVNULL)
            tmp.rename(exe)
    return exe


def setup_bytes(value, exit_code=0):
    return test_setup(value=value, exit_code=exit_code).read_bytes()


def copy_setup(package, name, value, exit_code=0, data="1"):
    """A setup in the package folder, name.exe, that writes HKCU_KEY\\value; its file name."""
    exe = test_setup(value=value, data=data, exit_code=exit_code)
    shutil.copy2(exe, package.unix_folder / f"{name}.exe")
    return f"{name}.exe"


def remote(name, url, data, value=None, line="NoUiCommandLine", **keys):
    """A prerequisite downloaded from url, checked by MD5 and size, found by the value it writes."""
    checks = {"MD5": hashlib.md5(data).hexdigest(), "ExactSize": str(len(data))}
    return (name, {"Url": url, line: "/S", **checks,
                   **criteria((7, f"{HKCU_KEY}\\{value or name}")), **keys})
