"""Small Windows programs with chosen version resources, built once per test session."""
import fcntl
import subprocess

import wine

CACHE = wine.E2E_STATE / "exes"

RC = """#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION {v0},{v1},{v2},{v3}
PRODUCTVERSION {v0},{v1},{v2},{v3}
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "FileVersion", "{v0}.{v1}.{v2}.{v3}"
      VALUE "ProductName", "{product}"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
"""
MAIN = "int main(void) { return 0; }\n"


def versioned_exe(version=None, product="Test Product"):
    """The path of a tiny console exe with that file version (None: no version resource)."""
    name = "nover" if version is None else "v" + "_".join(map(str, version))
    CACHE.mkdir(parents=True, exist_ok=True)
    exe = CACHE / f"{name}.exe"
    with open(CACHE / "build.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if exe.exists():
            return exe
        src = CACHE / f"{name}.c"
        src.write_text(MAIN)
        objects = [str(src)]
        if version is not None:
            rc = CACHE / f"{name}.rc"
            v = dict(zip(("v0", "v1", "v2", "v3"), version))
            rc.write_text(RC.format(product=product, **v))
            res = CACHE / f"{name}.res.o"
            subprocess.run(["i686-w64-mingw32-windres", str(rc), "-O", "coff", "-o", str(res)],
                           check=True, timeout=60)
            objects.append(str(res))
        tmp = CACHE / f"{name}.tmp.exe"
        subprocess.run(["i686-w64-mingw32-gcc", "-Os", "-s", "-static", *objects, "-o", str(tmp)],
                       check=True, timeout=60)
        tmp.rename(exe)
    return exe
