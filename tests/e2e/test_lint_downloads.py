"""prereq-lint --check-downloads and --pin against the servers on loopback, on both builds: the
host prereq-lint (libcurl) and prereq-lint.exe under Wine (the chainer's own transfer). A file
served by nginx, a redirect and a 404 of the fault server, an FTP file, a Url the chainer resolves
on the machine; a pinned source that then lints clean and installs with prereq.exe; signatures,
which only prereq-lint.exe checks."""
import hashlib
import json
import re
import shutil
import subprocess
import time

import pytest

import nsis_setup
import wine
from chainer import GENERAL, config, criteria
from nsis_setup import HKCU_KEY
from signing import SigningCa

HOST_LINT = wine.BUILD / "host" / "prereq-lint"
WIN_LINT = "C:\\tools\\prereq-lint.exe"
VENDOR = "Example Vendor Ltd"


class Lint:
    """One build of prereq-lint and where its source lives."""

    def __init__(self, build, prefix, tmp_path):
        self.build = build
        self.prefix = prefix
        if build == "windows":
            shutil.copy2(wine.LINT, prefix.unix(WIN_LINT))
            self.source = "C:\\pkg\\setup.ini.utf8"
            self.source_file = prefix.unix(self.source)
        else:
            self.source_file = tmp_path / "source" / "setup.ini.utf8"
            self.source = str(self.source_file)
        self.source_file.parent.mkdir(parents=True, exist_ok=True)

    def run(self, *args):
        """(exit code, stdout, stderr); CONFIG stands for the source."""
        argv = [self.source if a == "CONFIG" else a for a in args]
        if self.build == "windows":
            result = self.prefix.wine(WIN_LINT, *argv, timeout=180)
        else:
            result = subprocess.run([str(HOST_LINT), *argv], capture_output=True, timeout=180)
        decode = lambda b: b.decode("utf-8", "replace").replace("\r\n", "\n")  # noqa: E731
        return result.returncode, decode(result.stdout), decode(result.stderr)

    def json(self, *args):
        code, out, _ = self.run("--json", *args)
        return code, json.loads(out)


@pytest.fixture(params=["host", "windows"])
def lint(request, prefix, tmp_path):
    return Lint(request.param, prefix, tmp_path)


def source(prerequisites):
    """The UTF-8 source of a silent run into the downloads folder, LF line ends."""
    return config(prerequisites, options="q", general=GENERAL).replace("\r\n", "\n")


def test_each_url_is_fetched_and_judged(lint, nginx, fault_server, ftp_server):
    small = b"MZ" + bytes(range(256)) * 300
    big = bytes(range(251)) * 25000  # 6.3 MB: a progress line
    served = nginx.put("files/small.exe", small)
    big_url = nginx.put("big.exe", big)
    moved = fault_server.serve("/moved.exe", status=302, headers={"Location": served})
    gone = fault_server.serve("/gone.exe", status=404)
    ftp_server.put("f.exe", small)
    sha = hashlib.sha256(small).hexdigest()
    lint.source_file.write_text(source([
        ("Served", {"Url": served, "SHA256": sha.upper(), "ExactSize": str(len(small)),
                    "NoUiCommandLine": "/S"}),
        ("Moved", {"Url": moved, "MD5": "0" * 32}),
        ("Gone", {"Url": gone, "SHA256": sha}),
        ("Ftp", {"Url": ftp_server.url("f.exe"), "ExactSize": str(len(small) + 1)}),
        ("Big", {"Url": big_url}),
        ("OnMachine", {"Url": "[TempFolder]setup.exe"}),
    ]))
    code, doc = lint.json("--input", "utf-8", "--check-downloads", "CONFIG")
    assert code == 2 and doc["exitCode"] == 2
    got = {d["name"]: d for d in doc["downloads"]}
    assert list(got) == ["Served", "Moved", "Gone", "Ftp", "Big", "OnMachine"]
    served_doc = got["Served"]
    assert (served_doc["complete"], served_doc["status"], served_doc["finalUrl"]) == (
        True, 200, served)
    assert (served_doc["size"], served_doc["sha256"]) == (len(small), sha)
    assert served_doc["md5"] == hashlib.md5(small).hexdigest()
    assert {k: v["result"] for k, v in served_doc["checks"].items()} == {
        "ExactSize": "matches", "MD5": "absent", "SHA256": "matches", "SignedBy": "absent"}
    # The redirect is followed to nginx: the status and the URL are those of the last answer.
    assert (got["Moved"]["status"], got["Moved"]["finalUrl"]) == (200, served)
    assert got["Moved"]["checks"]["MD5"]["result"] == "differs" and got["Moved"]["error"]
    assert (got["Gone"]["complete"], got["Gone"]["status"]) == (False, 404)
    assert got["Gone"]["failure"] == "the server has no such file (status 404)"
    assert (got["Ftp"]["complete"], got["Ftp"]["status"], got["Ftp"]["size"]) == (
        True, 0, len(small))
    assert got["Ftp"]["checks"]["ExactSize"]["result"] == "differs"
    assert got["Big"]["sha256"] == hashlib.sha256(big).hexdigest() and not got["Big"]["error"]
    assert not got["OnMachine"]["fetched"] and "[TempFolder]" in got["OnMachine"]["skipped"]
    assert (doc["errors"], doc["warnings"]) == (3, 1)

    code, out, err = lint.run("--input", "utf-8", "--check-downloads", "CONFIG")
    assert code == 2
    lines = out.splitlines()
    assert any(l.endswith(": error: [Gone] the download fails: the server has no such file "
                          "(status 404)") for l in lines), out
    assert any(": error: [Moved] MD5 does not match the file at the Url" in l for l in lines), out
    assert any(": warning: [OnMachine] Url not fetched: it holds [TempFolder]" in l
               for l in lines), out
    assert lines[-1] == "6 downloads: 3 errors, 1 warning"
    assert re.search(rf"^prereq-lint: {re.escape(big_url)}: 4\.\d MiB of 5\.9 MiB$", err, re.M), err


def test_a_pinned_source_lints_clean_and_installs(lint, prefix, package, nginx):
    data = nsis_setup.setup_bytes("Pinned")
    url = nginx.put("pinned/setup.exe", data)
    text = source([("Pinned", {"Url": url, "MD5": "0" * 32, "NoUiCommandLine": "/S",
                               "Options": "m", **criteria((7, f"{HKCU_KEY}\\Pinned"))})])
    lint.source_file.write_text(text)
    code, out, _ = lint.run("--input", "utf-8", "--pin", "CONFIG")
    assert code == 0, out
    assert out.splitlines()[-1] == f"{lint.source} pinned"
    # Written beside the source and moved over it: nothing else is left in its folder.
    names = {p.name for p in lint.source_file.parent.iterdir()} - {"prereq.exe"}
    assert names == {lint.source_file.name}
    pinned = lint.source_file.read_text()
    sha = hashlib.sha256(data).hexdigest()
    md5 = hashlib.md5(data).hexdigest()
    assert pinned == text.replace(
        f"Url={url}\nMD5={'0' * 32}\n",
        f"Url={url}\nSHA256={sha}\nExactSize={len(data)}\nMD5={md5}\n")
    code, out, _ = lint.run("--input", "utf-8", "CONFIG")
    assert code == 0, out
    # Pinned again: nothing to change, the file stays as it is.
    code, out, _ = lint.run("--input", "utf-8", "--pin", "CONFIG")
    assert code == 0 and out.splitlines()[-1].endswith("was pinned already: nothing to change")
    assert lint.source_file.read_text() == pinned

    package.write_config(pinned)
    assert package.run(timeout=180) == 0
    assert "Downloaded file was accepted." in package.log_messages()
    assert prefix.reg_query(HKCU_KEY, "Pinned") == "1"


def test_a_failed_download_leaves_the_source_as_it_was(lint, nginx, fault_server):
    good = nginx.put("good.exe", b"MZ good")
    gone = fault_server.serve("/gone.exe", status=404)
    text = source([("Good", {"Url": good}), ("Gone", {"Url": gone})])
    lint.source_file.write_bytes(("\ufeff" + text.replace("\n", "\r\n")).encode("utf-8"))
    before = lint.source_file.read_bytes()
    code, out, _ = lint.run("--input", "utf-8", "--pin", "CONFIG")
    assert code == 2
    assert "error: [Gone] cannot be pinned: the file did not come: the server has no such file" \
        in out
    assert out.splitlines()[-1] == f"nothing written to {lint.source}"
    assert lint.source_file.read_bytes() == before
    assert [p.name for p in lint.source_file.parent.iterdir()] == [lint.source_file.name]


def test_only_the_windows_build_checks_the_signer(lint, nginx, tmp_path):
    ca = SigningCa(tmp_path / "signing")
    signed = ca.sign(nsis_setup.test_setup(value="Signed"), tmp_path / "signed.exe", VENDOR)
    url = nginx.put("signed.exe", signed.read_bytes())
    lint.source_file.write_text(source([("Right", {"Url": url, "SignedBy": VENDOR}),
                                        ("Other", {"Url": url, "SignedBy": "Other Vendor"})]))
    code, doc = lint.json("--input", "utf-8", "--check-downloads", "CONFIG")
    found = {d["name"]: (d["checks"]["SignedBy"]["result"], d["signer"]) for d in doc["downloads"]}
    if lint.build == "windows":
        assert code == 2
        assert found == {"Right": ("matches", VENDOR), "Other": ("differs", VENDOR)}
        code, out, _ = lint.run("--input", "utf-8", "--pin", "CONFIG")
        assert code == 2 and "[Other] cannot be pinned: the file does not pass its SignedBy" in out
    else:
        assert code == 0
        assert found == {"Right": ("not-checked", ""), "Other": ("not-checked", "")}
        code, out, _ = lint.run("--input", "utf-8", "--check-downloads", "CONFIG")
        assert "signer: not checked here (prereq-lint.exe checks it on Windows)" in out


def test_a_server_that_never_answers_ends_the_fetch_after_the_bound(lint, fault_server):
    url = fault_server.serve("/silent.exe", b"MZ", stall=(None, 300))
    lint.source_file.write_text(source([("Silent", {"Url": url})]))
    began = time.monotonic()
    code, doc = lint.json("--input", "utf-8", "--check-downloads", "CONFIG")
    seconds = time.monotonic() - began
    (silent,) = doc["downloads"]
    assert code == 2 and not silent["complete"] and silent["failure"], silent
    assert [r.path for r in fault_server.requests] == ["/silent.exe"], "not asked again"
    assert 29 <= seconds < 60, seconds
