"""The cross-compiled platform contract suite in a prefix: every selected case runs and passes."""
import shutil
import xml.etree.ElementTree as ET

import wine

CONTRACT = wine.TEST_BUILD / "tests" / "contract_tests.exe"


def run_contract(prefix, gtest_filter, env=None, timeout=120):
    """Runs the selected contract cases; {case name: (result, {property: value}, failures)}.
    A skipped case fails the run: it has shown nothing about the real services."""
    exe = prefix.unix("C:\\t\\contract_tests.exe")
    if not exe.exists():
        exe.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(CONTRACT, exe)
    report = prefix.unix("C:\\t\\contract.xml")
    report.unlink(missing_ok=True)
    code = prefix.run("C:\\t\\contract_tests.exe", f"--gtest_filter={gtest_filter}",
                      "--gtest_output=xml:C:\\t\\contract.xml", timeout=timeout, env=env)
    assert report.exists(), f"the suite did not run (exit code {code})"
    root = ET.parse(report).getroot()
    assert root.get("failures") == "0" and root.get("errors") == "0", ET.tostring(root)
    cases = {}
    for case in root.iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        properties = {p.get("name"): p.get("value") for p in case.iter("property")}
        failures = [f.get("message") for f in case.iter("failure")]
        cases[name] = (case.get("result"), properties, failures)
    assert cases, f"no case matched {gtest_filter}"
    for name, (result, _, failures) in cases.items():
        assert result == "completed" and not failures, (name, result, failures)
    assert code == 0
    return cases
