"""The platform contract suite, cross-compiled, against the real Windows services under Wine."""
from contract_suite import run_contract

# The user-interface cases show dialogs: they run on a display of their own.
UI_CASES = "UiContract.*:UiThreadsContract.*"
# These need an installed package, no msi.dll, a server or signed programs: test_installer.py,
# test_internet_contract.py and test_signed_by.py run them where they have what they need.
ELSEWHERE = "InstalledPackageContract.*:InstallerMissingContract.*:Internet*:Trust*"


def test_contract_suite_passes_against_the_real_services(prefix):
    run_contract(prefix, f"-{UI_CASES}:{ELSEWHERE}", timeout=180)


def test_user_interface_contract_passes_with_a_display(display, prefix):
    cases = run_contract(prefix, UI_CASES, env=display.env, timeout=180)
    assert any(name.startswith("UiContract.") for name in cases), cases
    assert any(name.startswith("UiThreadsContract.") for name in cases), cases
