"""prereq-lint --explain-log on the logs of real runs under Wine that fail on purpose: a download
the server does not have, a server error, a file that fails its MD5, a carried setup that is not
where the configuration says, and an unsigned setup with SignedBy. prereq-lint.exe explains each
log under Wine, the host build explains the same log the same way, and the code, the row of the
troubleshooting table and the result code are those of the run.

With PREREQ_CAPTURE_LOGS=DIR each log is also copied to DIR (tests/cli/logs/ holds logs taken
that way, which the host tests explain)."""
import json
import os
import shutil
import subprocess

import pytest

import nsis_setup
import wine
from chainer import GENERAL, config, criteria
from nsis_setup import HKCU_KEY, remote, setup_bytes

LINT = "C:\\tools\\prereq-lint.exe"
PAGE = (wine.ROOT / "docs" / "quick-start.md").read_text(encoding="utf-8")


def explained(prefix, package, name):
    """The explanation of the run's log by prereq-lint.exe, checked against the host build's."""
    log = f"{package.folder}\\prereq.log"
    if os.environ.get("PREREQ_CAPTURE_LOGS"):
        shutil.copy2(prefix.unix(log), os.path.join(os.environ["PREREQ_CAPTURE_LOGS"],
                                                    f"{name}.log"))
    shutil.copy2(wine.LINT, prefix.unix(LINT))
    result = prefix.wine(LINT, "--json", "--explain-log", log)
    doc = json.loads(result.stdout.decode("utf-8"))
    assert result.returncode == doc["exitCode"]
    host = subprocess.run([str(wine.BUILD / "host" / "prereq-lint"), "--json", "--explain-log",
                           str(prefix.unix(log))], capture_output=True, timeout=30)
    host_doc = json.loads(host.stdout)
    assert host_doc["runs"] == doc["runs"], "the host explains the log as Windows does"
    text = prefix.wine(LINT, "--explain-log", log).stdout.decode("utf-8")
    for failure in doc["runs"][0]["failures"]:
        assert failure["entry"] in text
        if failure["troubleshooting"]:
            assert failure["troubleshooting"] in PAGE, failure["troubleshooting"]
    return doc["runs"][0]


def run(package, prerequisites):
    package.write_config(config(prerequisites, options="q", general=GENERAL))
    return package.run(timeout=180)


def only_failure(run_doc, entry_start):
    failures = [f for f in run_doc["failures"] if f["entry"].startswith(entry_start)]
    assert len(failures) == 1, run_doc["failures"]
    return failures[0]


def test_a_download_the_server_does_not_have(prefix, package, fault_server):
    url = fault_server.serve("/gone.exe", status=404)
    code = run(package, [("Gone", {"Url": url, "NoUiCommandLine": "/S", "Options": "m",
                                   **criteria((7, f"{HKCU_KEY}\\Gone"))})])
    assert code == 1
    doc = explained(prefix, package, "download-404")
    failure = only_failure(doc, "Download failed. Error:")
    assert (failure["hex"], failure["name"], failure["prerequisite"]) == (
        "0xE0000018", "TransferNotFound", "Gone")
    assert "404 or 410" in failure["meaning"] and failure["change"].startswith("correct Url")
    assert failure["troubleshooting"] == '"Download failed. Error:-536870888" (0xE0000018)'
    # Deselected by its failed download and still searched at the end: mandatory, so 1.
    assert (doc["resultCode"], doc["ended"]) == ("1", True)
    assert "Gone (mandatory)" in doc["outcome"]


def test_a_server_error(prefix, package, fault_server):
    url = fault_server.serve("/broken.exe", status=500)
    code = run(package, [("Broken", {"Url": url, "NoUiCommandLine": "/S",
                                     **criteria((7, f"{HKCU_KEY}\\Broken"))})])
    assert code == 0
    doc = explained(prefix, package, "download-500")
    failure = only_failure(doc, "Download failed. Error:12003")
    assert (failure["hex"], failure["name"]) == ("0x00002EE3", "ERROR_INTERNET_EXTENDED_ERROR")
    # Deselected by its failed download and not searched again: not mandatory.
    assert (doc["resultCode"], doc["outcome"]) == (
        "0", "no mandatory prerequisite is missing, but not everything was installed")


def test_a_file_that_fails_its_check(prefix, package, fault_server):
    data = setup_bytes("Bad")
    url = fault_server.serve("/bad.exe", body=data)
    wrong = ("Bad", {**remote("Bad", url, data, "Bad")[1], "MD5": "0" * 32, "Options": "m"})
    assert run(package, [wrong]) == 1
    doc = explained(prefix, package, "download-rejected")
    failure = only_failure(doc, "Downloaded file was rejected.")
    assert failure["code"] is None and "SHA256" in failure["meaning"]
    assert "SignedBy" in failure["meaning"]
    # Still selected, so searched again whether mandatory or not: the log cannot tell which.
    assert doc["resultCode"] == "0 or 1" and "Bad (the result is 1 when" in doc["outcome"]


def test_a_carried_setup_that_is_not_there(prefix, package):
    code = run(package, [("Runtime", {"SetupFile": "runtime\\setup.exe", "NoUiCommandLine": "/S",
                                      "Options": "m", **criteria((7, f"{HKCU_KEY}\\Runtime"))})])
    assert code == 1
    doc = explained(prefix, package, "launch-missing")
    failure = only_failure(doc, "Launch failed. Error:")
    # Its folder is missing too: Wine says "Path not found.".
    assert (failure["hex"], failure["name"]) == ("0x00000003", "ERROR_PATH_NOT_FOUND")
    assert failure["prerequisite"] == f"{package.folder}\\runtime\\setup.exe"
    assert "ExtractionFolder" in failure["change"]
    assert not [f for f in doc["failures"] if f["entry"].startswith("Return code")]
    assert doc["resultCode"] == "0 or 1"


def test_an_unsigned_setup_with_signed_by(prefix, package):
    (package.unix_folder / "carried.exe").write_bytes(
        nsis_setup.test_setup(value="Carried").read_bytes())
    code = run(package, [("Carried", {"SetupFile": "carried.exe", "NoUiCommandLine": "/S",
                                      "Options": "m", "SignedBy": "Example Vendor Ltd",
                                      **criteria((7, f"{HKCU_KEY}\\Carried"))})])
    assert code == 1
    doc = explained(prefix, package, "launch-unsigned")
    failure = only_failure(doc, "Launch failed. Error:")
    assert (failure["hex"], failure["name"]) == ("0x800B0100", "TRUST_E_NOSIGNATURE")
    assert failure["change"] == "sign it, or name no signer for it"


@pytest.mark.parametrize("options,outcome", [("", "a detection-only run"), ("q", "every")])
def test_runs_that_end_well(prefix, package, options, outcome):
    setup = nsis_setup.copy_setup(package, "tool", "Tool")
    package.write_config(config([("Tool", {"SetupFile": setup, "NoUiCommandLine": "/S",
                                           **criteria((7, f"{HKCU_KEY}\\Tool"))})],
                                options=options, general=GENERAL))
    assert package.run(timeout=180) == 0
    doc = explained(prefix, package, f"ends-well-{options or 'detect'}")
    assert (doc["failures"], doc["resultCode"]) == ([], "0")
    assert doc["outcome"].startswith(outcome)
