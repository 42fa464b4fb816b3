"""Where prereq.exe and prereq-lint.exe take their libraries from: the system folder only. A DLL
that leaves a marker when it is loaded is planted beside each program under the name of every
library the program uses, and Wine is told to prefer a native DLL beside the program over its
own (Windows does so without being told); a run that searches, downloads, checks a signature and
launches loads none of them."""
import json
import shutil

import pytest

import exes
import nsis_setup
import wine
from chainer import GENERAL, config, criteria
from nsis_setup import HKCU_KEY
from signing import SigningCa

# Every library the programs load late. Not planted: the libraries Windows always maps from its
# system folder (its KnownDLLs: kernel32, user32, advapi32, ole32, msvcrt), and version.dll, which
# Wine's own user32 imports, so that Wine maps a planted one before the program's first line
# (Windows' user32 does not import it; test_product_image shows that the programs do not).
LIBRARIES = ["wininet", "msi", "wintrust", "crypt32", "shfolder", "shell32", "shlwapi",
             "comctl32"]
PLANTED = wine.HELPERS / "planted_library.dll"
VENDOR = "Example Vendor Ltd"
UNKNOWN_PRODUCT = "{00000000-1111-2222-3333-444444444444}"


def plant(folder):
    """The planted copies beside a program in folder; what Wine must be told to take them."""
    for name in LIBRARIES:
        shutil.copy2(PLANTED, folder / f"{name}.dll")
    overrides = wine.BASE_ENV["WINEDLLOVERRIDES"] + ";" + ",".join(LIBRARIES) + "=n,b"
    return {"WINEDLLOVERRIDES": overrides}


def loaded(folder):
    return sorted(p.name for p in folder.glob("*.loaded"))


def prerequisites(url):
    # A file version under a folder property (shell32, shfolder, version), an installer query
    # (msi), a download (wininet) whose signature is checked (wintrust, crypt32) and launched
    # (shell32), and a setup of the package that is not there.
    return [
        ("Versioned", {"SetupFile": "versioned-setup.exe",
                       **criteria((0, "[WindowsFolder]versioned.exe", {"VerMin": "1.2"}))}),
        ("Signed", {"Url": url, "NoUiCommandLine": "/S", "Options": "m", "SignedBy": VENDOR,
                    **criteria((7, f"{HKCU_KEY}\\Signed"))}),
        ("Installer", {"SetupFile": "absent.exe", **criteria((3, UNKNOWN_PRODUCT))}),
    ]


@pytest.fixture
def signed_setup(tmp_path):
    ca = SigningCa(tmp_path / "signing")
    return ca.sign(nsis_setup.test_setup(value="Signed"), tmp_path / "signed.exe", VENDOR)


def place_versioned_exe(prefix):
    shutil.copy2(exes.versioned_exe((1, 2, 3, 4)), prefix.unix("C:\\windows\\versioned.exe"))


def test_a_run_loads_no_library_planted_beside_the_chainer(prefix, package, fault_server,
                                                          signed_setup):
    place_versioned_exe(prefix)
    url = fault_server.serve("/signed.exe", body=signed_setup.read_bytes())
    package.write_config(config(prerequisites(url), options="q", general=GENERAL))
    env = plant(package.unix_folder)
    code = prefix.run(package.exe, timeout=180, env=env)
    messages = package.log_messages()
    assert loaded(package.unix_folder) == []
    assert code == 0
    assert "Downloaded file was accepted." in messages
    assert prefix.reg_query(HKCU_KEY, "Signed") == "1"
    assert messages[:2] == ["Searching for:Versioned", "Search result:An acceptable version was found."]


def test_lint_detect_loads_no_library_planted_beside_it(prefix, package, signed_setup):
    place_versioned_exe(prefix)
    shutil.copy2(signed_setup, package.unix_folder / "signed.exe")
    package.write_config(config([
        ("Signed", {"SetupFile": "signed.exe", "SignedBy": VENDOR,
                    **criteria((0, "[WindowsFolder]versioned.exe", {"VerMin": "1.2"}))}),
        ("Installer", {"SetupFile": "absent.exe", **criteria((3, UNKNOWN_PRODUCT))}),
    ], general=GENERAL))
    shutil.copy2(wine.LINT, package.unix_folder / "prereq-lint.exe")
    env = plant(package.unix_folder)
    result = prefix.wine(f"{package.folder}\\prereq-lint.exe", "--detect", "--json",
                         f"{package.folder}\\prereq.ini", env=env)
    assert loaded(package.unix_folder) == []
    detection = json.loads(result.stdout.decode("utf-8"))["detection"]["prerequisites"]
    assert [(p["name"], p["state"], p.get("passesSignedBy")) for p in detection] == [
        ("Signed", "StateFound", True), ("Installer", "StateInstallFromPackage", None)]
