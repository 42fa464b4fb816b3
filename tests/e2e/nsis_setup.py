"""Real installers for the prerequisites of the end-to-end tests, built with Debian's makensis:
run silently with /S, each writes one HKCU registry value, appends its command line to a file
beside itself and exits with the code it was built with."""
import fcntl
import hashlib
import shutil
import subprocess
from pathlib import Path

import wine

SCRIPT = Path(__file__).resolve().parent / "data" / "test_setup.nsi"
CACHE = wine.E2E_STATE / "nsis"
RAN_FILE = "setup-ran.txt"


def test_setup(key="Software\\PrereqTest", value="Installed", data="1", exit_code=0):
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
