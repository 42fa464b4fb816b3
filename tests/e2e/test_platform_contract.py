"""The platform contract suite, cross-compiled, against the real Windows services under Wine."""
import shutil

import wine


def test_contract_suite_passes_against_the_real_services(prefix):
    exe = wine.TEST_BUILD / "tests" / "contract_tests.exe"
    target = prefix.unix("C:\\t\\contract_tests.exe")
    target.parent.mkdir(parents=True)
    shutil.copy2(exe, target)
    code = prefix.run("C:\\t\\contract_tests.exe", "--gtest_output=xml:C:\\t\\contract.xml",
                      timeout=180)
    report = prefix.unix("C:\\t\\contract.xml")
    assert report.exists(), "the suite did not run"
    text = report.read_text()
    assert 'failures="0"' in text and 'errors="0"' in text, text
    assert code == 0
