"""The Windows Installer queries against real packages installed by msiexec: the cross-compiled
contract suite, told which package is installed, reports what msi.dll answered."""
import shutil
import xml.etree.ElementTree as ET

import pefile

import wine
from msi import build_msi, install_msi

CONTRACT = wine.TEST_BUILD / "tests" / "contract_tests.exe"


def run_contract(prefix, gtest_filter, env=None):
    """Runs the selected contract cases; {case name: (result, {property: value}, failures)}."""
    exe = prefix.unix("C:\\t\\contract_tests.exe")
    if not exe.exists():
        exe.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(CONTRACT, exe)
    report = prefix.unix("C:\\t\\installer.xml")
    report.unlink(missing_ok=True)
    code = prefix.run("C:\\t\\contract_tests.exe", f"--gtest_filter={gtest_filter}",
                      "--gtest_output=xml:C:\\t\\installer.xml", timeout=120, env=env)
    assert report.exists(), f"the suite did not run (exit code {code})"
    cases = {}
    for case in ET.parse(report).getroot().iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        properties = {p.get("name"): p.get("value") for p in case.iter("property")}
        failures = [f.get("message") for f in case.iter("failure")]
        cases[name] = (case.get("result"), properties, failures)
    assert cases, f"no case matched {gtest_filter}"
    for name, (result, _, failures) in cases.items():
        assert result == "completed" and not failures, (name, result, failures)
    assert code == 0
    return cases


def test_an_installed_package_answers_all_three_queries(prefix, installed_msi):
    cases = run_contract(prefix, "InstalledPackageContract.*", installed_msi.contract_env())
    assert len(cases) == 4
    props = {k: v for _, p, _ in cases.values() for k, v in p.items()}
    assert props["VersionString"] == "2.5.1"
    assert props["RelatedProducts"] == installed_msi.product_code
    assert props["ComponentState"] == "3"
    assert props["ComponentPath"].lower() == installed_msi.key_path.lower()


def test_every_product_of_an_upgrade_code_is_listed(prefix, tmp_path, installed_msi):
    second = install_msi(prefix, build_msi(tmp_path / "second", name="second", version="3.0.7",
                                           upgrade_code=installed_msi.upgrade_code,
                                           folder_name="TinySecond"))
    cases = run_contract(prefix, "InstalledPackageContract.*", second.contract_env())
    related = cases["InstalledPackageContract.TheUpgradeCodeListsTheProductInUpperCase"][1]
    assert set(related["RelatedProducts"].split(";")) == {installed_msi.product_code,
                                                          second.product_code}
    assert cases["InstalledPackageContract.TheVersionStringNeedsRoomForItsTerminator"][1] == {
        "VersionString": "3.0.7"}


def test_without_msi_dll_nothing_is_found_even_when_installed(prefix, installed_msi):
    env = {**installed_msi.contract_env(), "PREREQ_MSI_DISABLED": "1",
           "WINEDLLOVERRIDES": wine.BASE_ENV["WINEDLLOVERRIDES"] + ";msi=d"}
    cases = run_contract(prefix, "InstallerMissingContract.*", env)
    assert list(cases) == ["InstallerMissingContract.NothingAnswersAndNoCriterionHolds"]


def test_prereq_exe_does_not_import_msi_dll():
    pe = pefile.PE(str(wine.PRODUCT))
    try:
        imports = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    finally:
        pe.close()
    assert "kernel32.dll" in imports
    assert "msi.dll" not in imports
