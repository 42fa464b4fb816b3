"""The platform contract suite, cross-compiled, against the real Windows services under Wine."""
import shutil

import wine

# The user-interface cases show dialogs: they run on a display of their own.
UI_CASES = "UiContract.*:UiThreadsContract.*"


def run_suite(prefix, gtest_filter, env=None):
    exe = wine.TEST_BUILD / "tests" / "contract_tests.exe"
    target = prefix.unix("C:\\t\\contract_tests.exe")
    target.parent.mkdir(parents=True)
    shutil.copy2(exe, target)
    code = prefix.run("C:\\t\\contract_tests.exe", "--gtest_output=xml:C:\\t\\contract.xml",
                      f"--gtest_filter={gtest_filter}", timeout=180, env=env)
    report = prefix.unix("C:\\t\\contract.xml")
    assert report.exists(), "the suite did not run"
    text = report.read_text()
    assert 'failures="0"' in text and 'errors="0"' in text, text
    assert "<testcase" in text, text
    assert code == 0
    return text


def test_contract_suite_passes_against_the_real_services(prefix):
    run_suite(prefix, f"-{UI_CASES}")


def test_user_interface_contract_passes_with_a_display(display, prefix):
    text = run_suite(prefix, UI_CASES, env=display.env)
    assert 'classname="UiContract"' in text and 'result="skipped"' not in text, text
    assert 'classname="UiThreadsContract"' in text, text
