"""A test certificate authority and a certificate for `localhost` signed by it, made with openssl
once per test run in the build folder. Only a test prefix is ever told to trust it."""
import dataclasses
import fcntl
import shutil
import subprocess
from pathlib import Path

DAYS = 30


@dataclasses.dataclass(frozen=True)
class CertificateSet:
    folder: Path
    ca_pem: Path        # the CA certificate, PEM
    ca_der: Path        # the same in DER, for the trust helper
    cert_pem: Path      # the server certificate for DNS:localhost, signed by the CA
    key_pem: Path       # its private key
    chain_pem: Path     # server certificate then the CA, as a server sends them


def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _make(folder):
    tmp = folder.with_name(folder.name + ".tmp")
    shutil.rmtree(tmp, ignore_errors=True)
    tmp.mkdir(parents=True)
    (tmp / "leaf.ext").write_text(
        "basicConstraints=critical,CA:FALSE\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\n"
        "extendedKeyUsage=serverAuth\n"
        "subjectAltName=DNS:localhost\n")
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key",
             "-out", "ca.pem", "-days", str(DAYS), "-subj", "/CN=prereq test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=tmp)
    _openssl("x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der", cwd=tmp)
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "localhost.key",
             "-out", "localhost.csr", "-subj", "/CN=localhost", cwd=tmp)
    _openssl("x509", "-req", "-in", "localhost.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-days", str(DAYS), "-extfile", "leaf.ext",
             "-out", "localhost.pem", cwd=tmp)
    (tmp / "chain.pem").write_bytes((tmp / "localhost.pem").read_bytes() +
                                    (tmp / "ca.pem").read_bytes())
    tmp.rename(folder)


def certificate_set(state_folder, run_id):
    """The CA of this test run under `state_folder`, made by the first worker that asks."""
    state_folder.mkdir(parents=True, exist_ok=True)
    folder = state_folder / f"ca-{run_id}"
    with open(state_folder / "ca.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not folder.exists():
            for old in state_folder.glob("ca-*"):
                shutil.rmtree(old, ignore_errors=True)
            _make(folder)
    return CertificateSet(folder=folder, ca_pem=folder / "ca.pem", ca_der=folder / "ca.der",
                          cert_pem=folder / "localhost.pem", key_pem=folder / "localhost.key",
                          chain_pem=folder / "chain.pem")
