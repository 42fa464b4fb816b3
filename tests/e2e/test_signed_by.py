"""SignedBy under Wine: real NSIS setups signed with osslsigncode by a CA made in the test's own
folder. A setup by a named signer installs; one by another signer, a changed copy and an unsigned
one are rejected and never started, whether downloaded or carried in the package. The contract
cases show what Wine's WinVerifyTrust answers (it does not look at the root: the host tests cover
an untrusted root through the fake)."""
import json
import shutil

import pytest

import nsis_setup
import wine
from chainer import GENERAL, config, criteria
from contract_suite import run_contract
from nsis_setup import HKCU_KEY
from signing import SigningCa, padded_table, tampered

VENDOR = "Example Vendor Ltd"
# Subjects that name the vendor other than by one CN: in its O and OU only, or in a second CN.
NO_CN = f"/O={VENDOR}/OU={VENDOR}"
TWO_CN = f"/CN=Other/CN={VENDOR}"
REJECTED = "Downloaded file was rejected.(Invalid size or MD5)."


@pytest.fixture
def ca(tmp_path):
    return SigningCa(tmp_path / "signing")


def variant(ca, folder, kind, value):
    """The bytes of the setup that writes `value`, signed as `kind` says."""
    setup = nsis_setup.test_setup(value=value)
    if kind == "unsigned":
        return setup.read_bytes()
    subject = {"no CN": NO_CN, "two CNs": TWO_CN}.get(kind)
    signed = ca.sign(setup, folder / f"{value}.exe", "Other Vendor" if kind == "other" else VENDOR,
                     subject=subject)
    if kind == "tampered":
        signed = tampered(signed, folder / f"{value}-changed.exe")
    if kind == "padded":
        signed = padded_table(signed, folder / f"{value}-padded.exe")
    return signed.read_bytes()


def run(package, prerequisites):
    package.write_config(config(prerequisites, options="q", general=GENERAL))
    code = package.run(timeout=180)
    return code, package.log_messages()


# "padded": a payload appended inside the certificate table, which Windows' own check ignores;
# "no CN": the vendor in the subject's O and OU, which a display name would take for the CN.
CASES = [("right", True), ("other", False), ("tampered", False), ("unsigned", False),
         ("padded", False), ("no CN", False)]


@pytest.mark.parametrize("kind,installs", CASES)
def test_a_download_runs_only_when_a_named_signer_signed_it(prefix, package, fault_server, ca,
                                                           tmp_path, kind, installs):
    data = variant(ca, tmp_path, kind, "Signed")
    url = fault_server.serve("/signed.exe", body=data)
    code, messages = run(package, [("Signed", {
        "Url": url, "NoUiCommandLine": "/S", "Options": "m",
        "SignedBy": f"Someone Else|{VENDOR}", **criteria((7, f"{HKCU_KEY}\\Signed"))})])
    assert code == (0 if installs else 1)
    assert ("Downloaded file was accepted." in messages) == installs
    assert (REJECTED in messages) == (not installs)
    assert any(m.startswith("Launching file:") for m in messages) == installs
    assert prefix.reg_query(HKCU_KEY, "Signed") == ("1" if installs else None)


@pytest.mark.parametrize("kind,installs", CASES)
def test_a_carried_setup_starts_only_when_a_named_signer_signed_it(prefix, package, ca,
                                                                  tmp_path, kind, installs):
    (package.unix_folder / "carried.exe").write_bytes(variant(ca, tmp_path, kind, "Carried"))
    later = nsis_setup.copy_setup(package, "later", "Later")
    code, messages = run(package, [
        ("Carried", {"SetupFile": "carried.exe", "NoUiCommandLine": "/S", "Options": "m",
                     "SignedBy": VENDOR, **criteria((7, f"{HKCU_KEY}\\Carried"))}),
        ("Later", {"SetupFile": later, "NoUiCommandLine": "/S",
                   **criteria((7, f"{HKCU_KEY}\\Later"))}),
    ])
    assert code == (0 if installs else 1)
    assert prefix.reg_query(HKCU_KEY, "Carried") == ("1" if installs else None)
    failed = [m for m in messages if m.startswith("Launch failed. Error:")]
    if installs:
        assert failed == []
        assert prefix.reg_query(HKCU_KEY, "Later") == "1"
    else:
        # Logged as a setup that cannot start, with the verification's reason; the pass ends.
        assert len(failed) == 1 and failed[0] != "Launch failed. Error:"
        assert messages[messages.index(failed[0]) + 1] == "Return code of launched file:0"
        assert not (package.unix_folder / nsis_setup.RAN_FILE).exists()
        assert prefix.reg_query(HKCU_KEY, "Later") is None


def signed_samples(prefix, ca, tmp_path):
    """The contract cases' samples in the prefix, and the variables that name them."""
    folder = prefix.unix("C:\\signed")
    folder.mkdir()
    program = wine.HELPERS / "empty.exe"
    ca.sign(program, folder / "signed.exe", VENDOR)
    tampered(folder / "signed.exe", folder / "changed.exe")
    shutil.copy2(program, folder / "unsigned.exe")
    ca.sign(program, folder / "no-cn.exe", VENDOR, subject=NO_CN)
    ca.sign(program, folder / "two-cn.exe", VENDOR, subject=TWO_CN)
    return {"PREREQ_SIGNED_FILE": "C:\\signed\\signed.exe", "PREREQ_SIGNER": VENDOR,
            "PREREQ_CHANGED_FILE": "C:\\signed\\changed.exe",
            "PREREQ_UNSIGNED_FILE": "C:\\signed\\unsigned.exe",
            "PREREQ_NO_CN_FILE": "C:\\signed\\no-cn.exe",
            "PREREQ_TWO_CN_FILE": "C:\\signed\\two-cn.exe"}


def test_trust_contract_passes_against_wintrust(prefix, ca, tmp_path):
    cases = run_contract(prefix, "TrustContract.*", signed_samples(prefix, ca, tmp_path))
    props = cases["TrustContract.AnIntactSignatureGivesItsSignersCommonName"][1]
    assert props["Signer"] == VENDOR
    assert "TrustContract.TheBytesVerifiedAreTheHandlesNotTheNamesOnes" in cases
    assert "TrustContract.OnlyCommonNamesAreCountedAndNoOtherPartOfTheSubjectStandsForOne" in cases


def test_without_wintrust_dll_every_check_fails(prefix, ca, tmp_path):
    env = {**signed_samples(prefix, ca, tmp_path), "PREREQ_WINTRUST_DISABLED": "1",
           "WINEDLLOVERRIDES": wine.BASE_ENV["WINEDLLOVERRIDES"] + ";wintrust=d"}
    cases = run_contract(prefix, "TrustMissingContract.*", env)
    assert list(cases) == ["TrustMissingContract.WithoutTheLibraryEveryCheckFails"]


def test_lint_detect_tells_whether_each_carried_setup_passes(prefix, package, ca, tmp_path):
    kinds = ["right", "other", "tampered", "unsigned", "padded", "no CN", "two CNs"]
    for kind in kinds:
        (package.unix_folder / f"{kind}.exe").write_bytes(
            variant(ca, tmp_path, kind, kind.replace(" ", "")))
    package.write_config(config([(kind, {"SetupFile": f"{kind}.exe", "SignedBy": VENDOR})
                                 for kind in kinds], general=GENERAL))
    shutil.copy2(wine.LINT, prefix.unix("C:\\tools\\prereq-lint.exe"))
    result = prefix.wine("C:\\tools\\prereq-lint.exe", "--detect", "--json",
                         f"{package.folder}\\prereq.ini")
    found = {p["name"]: (p["passesSignedBy"], p["signatureResult"], p["signer"])
             for p in json.loads(result.stdout.decode("utf-8"))["detection"]["prerequisites"]}
    assert found == {
        "right": (True, 0, VENDOR),
        "other": (False, 0x800B010F, "Other Vendor"),  # CERT_E_CN_NO_MATCH
        "tampered": (False, 0x80096010, ""),          # TRUST_E_BAD_DIGEST
        "unsigned": (False, 0x800B0100, ""),          # TRUST_E_NOSIGNATURE
        "padded": (False, 0x80096010, ""),            # TRUST_E_BAD_DIGEST
        "no CN": (False, 0x800B010F, ""),             # CERT_E_CN_NO_MATCH
        "two CNs": (False, 0x800B010F, "Other"),
    }
