"""The Windows Installer queries against real packages installed by msiexec: the cross-compiled
contract suite, told which package is installed, reports what msi.dll answered."""

import wine
from contract_suite import run_contract
from msi import build_msi, install_msi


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
