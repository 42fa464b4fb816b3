"""An FTP server (pyftpdlib) on 127.0.0.1 in a thread: anonymous and one login, both reading one
folder; passive ports in a range found free at run time; a failed login answered at once."""
import logging
import threading
import urllib.parse
from pathlib import Path

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer

from . import ports

logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
PASSIVE_PORTS = 10
MAX_CONNECTIONS = 32
# Seconds a connection may stay idle before the server drops it.
IDLE_TIMEOUT = 30


class Ftp:
    """Serves `root`; `user`/`password` is the login, `anonymous` lets anyone in as well."""

    def __init__(self, root, user="tester", password="ftp-secret", anonymous=True):
        self.root = Path(root)
        self.user, self.password = user, password
        self.anonymous = anonymous
        self.commands = []   # (command, argument) as they came; PASS arguments hidden
        # Faults, settable while the server runs: REST accepted and the file still sent from
        # byte 0; a listing answered only after this many seconds.
        self.restart_ignored = False
        self.list_delay = 0
        self.port = None
        self._stop = threading.Event()
        self._thread = None
        self._server = None

    def start(self):
        self.root.mkdir(parents=True, exist_ok=True)
        authorizer = DummyAuthorizer()
        authorizer.add_user(self.user, self.password, str(self.root), perm="elr")
        if self.anonymous:
            authorizer.add_anonymous(str(self.root), perm="elr")
        record = self.commands
        server = self

        class Handler(FTPHandler):
            def pre_process_command(self, line, cmd, arg):
                record.append((cmd, "***" if cmd == "PASS" else arg))
                return super().pre_process_command(line, cmd, arg)

            def ftp_RETR(self, file):
                if server.restart_ignored:
                    self._restart_position = 0
                return super().ftp_RETR(file)

            def ftp_LIST(self, path):
                if not server.list_delay:
                    return super().ftp_LIST(path)
                # Later, on the server's loop, unless the client has gone meanwhile.
                def answer():
                    if self.connected:
                        FTPHandler.ftp_LIST(self, path)
                self.ioloop.call_later(server.list_delay, answer)
                return None

        Handler.authorizer = authorizer
        Handler.auth_failed_timeout = 0
        Handler.timeout = IDLE_TIMEOUT
        Handler.passive_ports = ports.free_port_range(PASSIVE_PORTS)
        Handler.masquerade_address = None
        # A loop of its own: pyftpdlib's shared one would mix two servers of one test.
        self._server = FTPServer(("127.0.0.1", 0), Handler, ioloop=IOLoop())
        self._server.max_cons = MAX_CONNECTIONS
        self.port = self._server.address[1]
        self._thread = threading.Thread(target=self._loop, name="ftp", daemon=True)
        self._thread.start()
        return self

    def _loop(self):
        try:
            while not self._stop.is_set():
                self._server.serve_forever(timeout=0.1, blocking=False, handle_exit=False)
        finally:
            self._server.close_all()

    def stop(self):
        self._stop.set()
        if self._thread is not None:
            self._thread.join(timeout=10)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def put(self, name, data):
        """Writes a file into the served folder; returns its anonymous URL."""
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return self.url(name)

    def url(self, name, login=False, user=None, password=None):
        """ftp://127.0.0.1:PORT/name; with `login`, or a user or password given, the login in it."""
        credentials = ""
        if login or user is not None or password is not None:
            u = urllib.parse.quote(user if user is not None else self.user, safe="")
            p = urllib.parse.quote(password if password is not None else self.password, safe="")
            credentials = f"{u}:{p}@"
        return f"ftp://{credentials}127.0.0.1:{self.port}/{name}"
