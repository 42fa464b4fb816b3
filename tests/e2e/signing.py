"""Authenticode signatures for test setups: a code-signing CA made with openssl in a folder of
the caller's (a test's own folder, the example's build folder), signers under it, and programs
signed with osslsigncode. No key leaves that folder; no store is ever told to trust the CA.

Also a command for scripts: `signing.py FOLDER SIGNER IN OUT` signs IN as SIGNER into OUT with
the CA of FOLDER, made there on first use; `signing.py FOLDER SIGNER` prints the paths of SIGNER's
certificate chain and key, one a line."""
import shutil
import struct
import subprocess
import sys
from pathlib import Path

DAYS = 30


def _run(*args, cwd):
    subprocess.run(list(args), cwd=cwd, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class SigningCa:
    """A CA in `folder` (made when missing) that issues code-signing certificates by name."""

    def __init__(self, folder):
        if shutil.which("osslsigncode") is None:
            raise RuntimeError("signing test setups needs osslsigncode (scripts/install-deps.sh)")
        self.folder = Path(folder).resolve()
        self.folder.mkdir(parents=True, exist_ok=True)
        if not (self.folder / "ca.pem").exists():
            _run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key",
                 "-out", "ca.pem", "-days", str(DAYS), "-subj", "/CN=prereq test signing CA",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=self.folder)
            (self.folder / "signer.ext").write_text(
                "basicConstraints=critical,CA:FALSE\n"
                "keyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=codeSigning\n")

    def _signer(self, name, subject=None):
        """The certificate (with the CA after it) and key of `name`, issued on first use; its
        subject is /CN=name unless another one is given."""
        subject = subject or f"/CN={name}"
        stem = "signer-" + "".join(c if c.isalnum() else "_" for c in subject)
        chain, key = self.folder / f"{stem}.chain.pem", self.folder / f"{stem}.key"
        if not chain.exists():
            _run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key.name,
                 "-out", f"{stem}.csr", "-subj", subject, cwd=self.folder)
            _run("openssl", "x509", "-req", "-in", f"{stem}.csr", "-CA", "ca.pem",
                 "-CAkey", "ca.key", "-CAcreateserial", "-days", str(DAYS),
                 "-extfile", "signer.ext", "-out", f"{stem}.pem", cwd=self.folder)
            chain.write_bytes((self.folder / f"{stem}.pem").read_bytes() +
                              (self.folder / "ca.pem").read_bytes())
        return chain, key

    def sign(self, source, target, name, subject=None):
        """Writes `source` signed by `name` (or by a certificate with that subject) to `target`;
        returns target."""
        chain, key = self._signer(name, subject)
        target = Path(target).resolve()
        target.unlink(missing_ok=True)
        _run("osslsigncode", "sign", "-certs", str(chain), "-key", str(key), "-h", "sha256",
             "-in", str(Path(source).resolve()), "-out", str(target), cwd=self.folder)
        return target


def tampered(source, target):
    """A copy of `source` with one byte near its start changed (the signature stays)."""
    data = bytearray(Path(source).read_bytes())
    data[0x200] ^= 0x01
    Path(target).write_bytes(bytes(data))
    return Path(target)


def padded_table(source, target, extra=4096):
    """A copy of signed `source` with `extra` bytes (a multiple of 8) appended inside its
    certificate table: the table's directory entry and its WIN_CERTIFICATE grow by as much."""
    data = bytearray(Path(source).read_bytes())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    entry = pe + 24 + (96 if magic == 0x10B else 112) + 4 * 8
    offset, size = struct.unpack_from("<II", data, entry)
    assert offset + size == len(data), "the certificate table ends the file"
    struct.pack_into("<I", data, entry + 4, size + extra)
    struct.pack_into("<I", data, offset, struct.unpack_from("<I", data, offset)[0] + extra)
    data += b"\x90" * extra
    Path(target).write_bytes(bytes(data))
    return Path(target)


if __name__ == "__main__":
    if len(sys.argv) == 3:
        print(*SigningCa(sys.argv[1])._signer(sys.argv[2]), sep="\n")
    elif len(sys.argv) == 5:
        SigningCa(sys.argv[1]).sign(sys.argv[3], sys.argv[4], sys.argv[2])
    else:
        sys.exit("usage: signing.py FOLDER SIGNER [IN OUT]")
