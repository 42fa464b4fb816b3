"""squid on 127.0.0.1 as a proxy that asks for Basic authentication (407), with its own
configuration, password file, pid, logs and shared-memory names; never the system service."""
import glob
import os
import pwd
import shutil
import subprocess
import tempfile
import time
import uuid
from pathlib import Path

from . import ports

START_TIMEOUT = 20
NCSA_AUTH = "/usr/lib/squid/basic_ncsa_auth"

CONFIG = """http_port 127.0.0.1:{port}
pid_filename {folder}/squid.pid
cache_log {folder}/cache.log
access_log stdio:{folder}/access.log
cache_store_log none
coredump_dir {folder}
netdb_filename none
cache deny all
shutdown_lifetime 0 seconds
client_lifetime 5 minutes
auth_param basic program {ncsa} {folder}/passwd
auth_param basic realm {realm}
auth_param basic children 2 startup=1
acl authenticated proxy_auth REQUIRED
http_access allow authenticated
http_access deny all
"""


class Squid:
    """A proxy at `address` that lets through only the `users` (name -> password)."""

    def __init__(self, folder, realm="Test proxy"):
        self.link = Path(folder)
        self.users = {"proxyuser": "proxy-secret"}
        self.realm = realm
        self.process = None
        self.port = None
        self.service = "prereq" + uuid.uuid4().hex[:10]  # names its shared-memory segments
        self.folder = None

    @property
    def address(self):
        return f"127.0.0.1:{self.port}"

    @property
    def user(self):
        return next(iter(self.users))

    @property
    def password(self):
        return self.users[self.user]

    def start(self, tries=5):
        self._make_folder()
        lines = []
        for name, password in self.users.items():
            hashed = subprocess.run(["openssl", "passwd", "-apr1", "-stdin"], input=password,
                                    capture_output=True, text=True, check=True, timeout=30)
            lines.append(f"{name}:{hashed.stdout.strip()}\n")
        (self.folder / "passwd").write_text("".join(lines))
        self._hand_over()
        for _ in range(tries):
            self.port = ports.free_port()
            if self._launch():
                return self
        raise RuntimeError(f"squid did not start; see {self.folder / 'cache.log'}")

    def _make_folder(self):
        # Run as root, squid works as the user "proxy", who cannot enter the test's private
        # folder: its files then live in a folder of their own, linked from the test's.
        if os.geteuid() == 0:
            self.folder = Path(tempfile.mkdtemp(prefix="prereq-squid-"))
            self.link.parent.mkdir(parents=True, exist_ok=True)
            self.link.symlink_to(self.folder)
        else:
            self.folder = self.link
            self.folder.mkdir(parents=True, exist_ok=True)

    def _hand_over(self):
        if os.geteuid() != 0:
            return
        proxy = pwd.getpwnam("proxy")
        for path in [self.folder, *self.folder.iterdir()]:
            os.chown(path, proxy.pw_uid, proxy.pw_gid)

    def _launch(self):
        conf = self.folder / "squid.conf"
        conf.write_text(CONFIG.format(port=self.port, folder=self.folder, ncsa=NCSA_AUTH,
                                      realm=self.realm))
        self._hand_over()
        log = open(self.folder / "stderr.log", "ab")
        command = [ports.program("squid") or "squid", "-N", "-n", self.service, "-f", str(conf)]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        end = time.monotonic() + START_TIMEOUT
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return False
            if self._ready():
                return True
            time.sleep(0.1)
        self.stop()
        return False

    def _ready(self):
        log = self.folder / "cache.log"
        return log.exists() and "Accepting HTTP Socket connections" in log.read_text(
            errors="replace")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        for segment in glob.glob(f"/dev/shm/{self.service}-*"):
            os.unlink(segment)

    def remove(self):
        """Deletes a folder made outside the test's (the test's own goes with pytest's)."""
        if self.folder is not None and self.folder != self.link:
            shutil.rmtree(self.folder, ignore_errors=True)
            if self.link.is_symlink():
                self.link.unlink()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        self.remove()

    def access_log(self):
        """(squid's result code/status, method, URL, user or "-") for each request so far."""
        path = self.folder / "access.log"
        entries = []
        for line in path.read_text().splitlines() if path.exists() else []:
            fields = line.split()
            if len(fields) >= 8:
                entries.append((fields[3], fields[5], fields[6], fields[7]))
        return entries


def use_proxy(prefix, address):
    """Points the prefix's WinINet at a proxy through the user's Internet Settings."""
    key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"
    prefix.reg_add(key, "ProxyEnable", "REG_DWORD", 1)
    prefix.reg_add(key, "ProxyServer", "REG_SZ", address)
