"""What was checked is what runs: a download with a size, a digest or SignedBy is opened right
before its start, checked again through that handle and held so (others may only read it) until
its setup has ended. A setup cannot change its own file while it runs, and a file changed after
the download pass validated it (by an earlier setup, or by another download landing on its path)
is not launched."""
import hashlib
import json
import shutil

import wine
from chainer import DOWNLOADS, GENERAL, config

LAUNCH_FAILED = "Launch failed. Error:"


def script(*lines):
    return ("@echo off\r\n" + "\r\n".join(lines) + "\r\n").encode()


def download(name, url, data=None, **keys):
    """A downloaded batch setup, pinned by SHA256 when its bytes are given; never found, so it
    is launched whenever it is there."""
    checks = {"SHA256": hashlib.sha256(data).hexdigest()} if data is not None else {}
    return (name, {"Url": url, "NoUiCommandLine": "", **checks, "SearchType1": "7",
                   "SearchString1": f"HKCU\\Software\\PrereqHeldTest\\{name}", **keys})


def run(package, prerequisites, general=None):
    package.write_config(config(prerequisites, options="q", general={**GENERAL, **(general or {})}))
    code = package.run(timeout=180)
    return code, package.log_messages()


def launches(messages):
    return [m for m in messages if m.startswith(("Launching file:", "Launch failed", "Return code"))]


def test_a_checked_setup_cannot_change_its_own_file_while_it_runs(prefix, package, fault_server):
    # Each setup appends a line to its own file, then says it ran; only the checked one is held.
    pinned = script("echo rem appended>> C:\\dl\\pinned.cmd", "echo ran> C:\\pinned-ran.txt")
    loose = script("echo rem appended>> C:\\dl\\loose.cmd", "echo ran> C:\\loose-ran.txt")
    code, messages = run(package, [
        download("Pinned", fault_server.serve("/pinned.cmd", body=pinned), pinned),
        download("Loose", fault_server.serve("/loose.cmd", body=loose)),
    ], general={"KeepFiles": "complete"})
    assert code == 0
    assert prefix.unix("C:\\pinned-ran.txt").exists() and prefix.unix("C:\\loose-ran.txt").exists()
    assert prefix.unix(f"{DOWNLOADS}\\pinned.cmd").read_bytes() == pinned, "held: not appended to"
    assert prefix.unix(f"{DOWNLOADS}\\loose.cmd").read_bytes() == loose + b"rem appended\r\n"
    assert not any(m.startswith(LAUNCH_FAILED) for m in messages)


def test_a_download_an_earlier_setup_overwrote_is_not_launched(prefix, package, fault_server):
    later = script("echo ran> C:\\later-ran.txt")
    (package.unix_folder / "earlier.cmd").write_bytes(
        script("echo echo swapped^> C:\\swapped.txt> C:\\dl\\later.cmd"))
    code, messages = run(package, [
        ("Earlier", {"SetupFile": "earlier.cmd", "NoUiCommandLine": "", "SearchType1": "7",
                     "SearchString1": "HKCU\\Software\\PrereqHeldTest\\Earlier"}),
        download("Later", fault_server.serve("/later.cmd", body=later), later),
    ])
    assert "Downloaded file was accepted." in messages, "it passed the download pass"
    assert launches(messages)[2:4] == [f"Launching file:{DOWNLOADS}\\later.cmd",
                                       "Launch failed. Error:-2146889721"]  # CRYPT_E_HASH_VALUE
    assert not prefix.unix("C:\\swapped.txt").exists(), "the earlier setup's bytes never ran"
    assert not prefix.unix("C:\\later-ran.txt").exists()
    assert code == 0
    assert prefix.files_under(DOWNLOADS) == [], "deleted at the end as ever"


def test_a_pinned_download_never_runs_the_bytes_of_another_that_landed_on_its_path(
        prefix, package, fault_server):
    pinned = script("echo ran> C:\\pinned-ran.txt")
    other = script("echo ran> C:\\other-ran.txt")
    prerequisites = [
        download("Pinned", fault_server.serve("/a/setup.cmd", body=pinned), pinned),
        download("Other", fault_server.serve("/b/setup.cmd", body=other)),
    ]
    # prereq-lint reports the two downloads that land on one file.
    package.write_config(config(prerequisites, options="q", general=GENERAL))
    shutil.copy2(wine.LINT, prefix.unix("C:\\tools\\prereq-lint.exe"))
    result = prefix.wine("C:\\tools\\prereq-lint.exe", "--json", f"{package.folder}\\prereq.ini")
    findings = json.loads(result.stdout.decode("utf-8"))["findings"]
    assert [(f["severity"], f["section"], f["key"]) for f in findings
            if f["code"] == "download-collision"] == [("error", "Other", "Url")]

    code, messages = run(package, prerequisites)
    assert messages.count("Downloaded file was accepted.") == 2
    assert launches(messages) == [f"Launching file:{DOWNLOADS}\\setup.cmd",
                                  "Launch failed. Error:-2146889721",
                                  "Return code of launched file:0"]
    assert not prefix.unix("C:\\other-ran.txt").exists()
    assert not prefix.unix("C:\\pinned-ran.txt").exists()
    assert code == 0
