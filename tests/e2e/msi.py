"""Real Windows Installer packages for the tests: a tiny MSI (one product, one component, one key
file) built with wixl from data/tiny.wxs at test time, and installed in a test's prefix.

    package = build_msi(tmp_path / "a", version="3.0.7", upgrade_code=other.upgrade_code)
    install_msi(prefix, package)

The `installed_msi` fixture does both with the defaults and yields the MsiPackage."""
import shutil
import subprocess
import uuid
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from waiting import wait_until

WXS = Path(__file__).resolve().parent / "data" / "tiny.wxs"
INSTALL_TIMEOUT = 120


def new_code():
    """A fresh GUID in braces and upper case, as the installer writes codes."""
    return "{" + str(uuid.uuid4()).upper() + "}"


@dataclass
class MsiPackage:
    path: Path  # the .msi on the host
    product_code: str
    upgrade_code: str
    version: str
    component_code: str
    folder_name: str  # under ProgramFilesFolder, which a 32-bit package gets in Program Files (x86)
    file_name: str
    file_text: str = field(repr=False)

    @property
    def key_path(self):
        """The installed key file, as MsiLocateComponentW reports it."""
        return f"C:\\Program Files (x86)\\{self.folder_name}\\{self.file_name}"

    def contract_env(self):
        """The environment that names this package to the cross-compiled contract suite."""
        return {
            "PREREQ_MSI_PRODUCT_CODE": self.product_code,
            "PREREQ_MSI_UPGRADE_CODE": self.upgrade_code,
            "PREREQ_MSI_VERSION": self.version,
            "PREREQ_MSI_COMPONENT_CODE": self.component_code,
            "PREREQ_MSI_KEY_PATH": self.key_path,
        }


def build_msi(folder, product_code=None, upgrade_code=None, version="2.5.1", component_code=None,
              folder_name="TinyProduct", file_name="tiny.txt", name="tiny"):
    """Writes the .wxs, its key file and <name>.msi into folder; fresh codes where none is given."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    package = MsiPackage(folder / f"{name}.msi", product_code or new_code(),
                         upgrade_code or new_code(), version, component_code or new_code(),
                         folder_name, file_name, f"{name} {version}\r\n")
    wxs = folder / f"{name}.wxs"
    shutil.copyfile(WXS, wxs)
    # wixl looks for the file next to the .wxs.
    (folder / f"{name}.key").write_text(package.file_text, newline="")
    defines = {
        "ProductCode": package.product_code, "UpgradeCode": package.upgrade_code,
        "Version": version, "ProductName": f"Tiny Product {name}", "FolderName": folder_name,
        "ComponentCode": package.component_code, "FileName": file_name,
        "FileSource": f"{name}.key",
    }
    args = ["wixl", "-o", str(package.path)]
    for key, value in defines.items():
        args += ["-D", f"{key}={value}"]
    result = subprocess.run(args + [str(wxs)], capture_output=True, timeout=60)
    assert result.returncode == 0 and package.path.exists(), result.stderr.decode(errors="replace")
    return package


def install_msi(prefix, package, timeout=INSTALL_TIMEOUT):
    """Copies the package to C:\\msi and installs it silently for the machine."""
    win_path = f"C:\\msi\\{package.path.name}"
    target = prefix.unix(win_path)
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(package.path, target)
    result = prefix.wine("msiexec", "/i", win_path, "/qn", timeout=timeout)
    assert result.returncode == 0, (result.returncode, result.stderr.decode(errors="replace"))
    installed = prefix.unix(package.key_path)
    assert installed.read_bytes() == package.file_text.encode(), installed
    return package


@pytest.fixture
def installed_msi(prefix, tmp_path):
    """The default tiny package (version 2.5.1, fresh codes) installed in the test's prefix."""
    return install_msi(prefix, build_msi(tmp_path / "msi"))


def hold_installer_mutex(prefix, milliseconds):
    """holdmutex.exe holding the mutex of a running installation for that long, once it holds it.
    It writes C:\\tools\\released when it lets go."""
    held = prefix.unix("C:\\tools\\held")
    holder = prefix.start("C:\\tools\\holdmutex.exe", "Global\\_MSIExecute", str(milliseconds),
                          "C:\\tools\\held", "C:\\tools\\released")
    wait_until(lambda: held.exists() or holder.poll() is not None, 30,
               "the holder never took the mutex", every=0.05)
    assert held.exists(), "the holder ended early"
    return holder
