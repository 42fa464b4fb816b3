"""nginx on 127.0.0.1 with its own configuration, pid, logs and temporary folders in a folder of
the test, serving a document folder over http and, given a certificate, over https.

    python3 nginx.py FOLDER DOCROOT   runs one until it is stopped and writes its port to
                                      FOLDER/port (for the benchmark).
"""
import os
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

try:
    from . import ports
except ImportError:  # run as a script
    import ports

START_TIMEOUT = 10
LOG_FORMAT = "'$request_method $uri $status \"$http_range\" $body_bytes_sent'"

CONFIG = """daemon off;
master_process on;
worker_processes 1;
{user}
pid {folder}/nginx.pid;
error_log {folder}/error.log info;
events {{ worker_connections 256; }}
http {{
    log_format plain {log_format};
    access_log {folder}/access.log plain;
    client_body_temp_path {folder}/temp/body;
    proxy_temp_path {folder}/temp/proxy;
    fastcgi_temp_path {folder}/temp/fastcgi;
    uwsgi_temp_path {folder}/temp/uwsgi;
    scgi_temp_path {folder}/temp/scgi;
    types {{ }}
    default_type application/octet-stream;
    sendfile on;
    tcp_nopush on;
    keepalive_timeout 15s;
    server {{
        listen 127.0.0.1:{http_port};
        server_name localhost;
        root {docroot};
    }}
{https}}}
"""
HTTPS = """    server {{
        listen 127.0.0.1:{https_port} ssl;
        server_name localhost;
        ssl_certificate {cert};
        ssl_certificate_key {key};
        root {docroot};
    }}
"""


def _accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


class Nginx:
    """Serves `docroot` (made if missing); `tls` is (certificate chain PEM, key PEM) or None."""

    def __init__(self, folder, docroot=None, tls=None):
        self.folder = Path(folder)
        self.docroot = Path(docroot) if docroot else self.folder / "www"
        self.tls = tls
        self.process = None
        self.http_port = self.https_port = None

    def start(self, tries=5):
        self.docroot.mkdir(parents=True, exist_ok=True)
        (self.folder / "temp").mkdir(parents=True, exist_ok=True)
        for _ in range(tries):
            # nginx cannot bind port 0: take free ports and start again should one be taken since.
            self.http_port = ports.free_port()
            self.https_port = ports.free_port() if self.tls else None
            if self._launch():
                return self
        raise RuntimeError(f"nginx did not start; see {self.folder / 'error.log'}")

    def _launch(self):
        conf = self.folder / "nginx.conf"
        https = ""
        if self.tls:
            https = HTTPS.format(https_port=self.https_port, cert=self.tls[0], key=self.tls[1],
                                 docroot=self.docroot)
        # As root the workers would run as nobody, who cannot enter the test's private folder.
        user = "user root root;" if os.geteuid() == 0 else ""
        conf.write_text(CONFIG.format(folder=self.folder, docroot=self.docroot, user=user,
                                      http_port=self.http_port, https=https,
                                      log_format=LOG_FORMAT))
        log = open(self.folder / "stderr.log", "ab")
        command = [ports.program("nginx") or "nginx", "-p", str(self.folder), "-c", str(conf),
                   "-e", str(self.folder / "error.log")]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        wanted = [p for p in (self.http_port, self.https_port) if p]
        end = time.monotonic() + START_TIMEOUT
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return False
            if all(_accepts(p) for p in wanted):
                return True
            time.sleep(0.05)
        self.stop()
        return False

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.process.send_signal(signal.SIGTERM)  # fast shutdown: open connections are closed
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=10)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def put(self, name, data):
        """Writes a file into the document folder; returns its http URL."""
        path = self.docroot / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return self.url(name)

    def url(self, name, https=False, host=None):
        """http://127.0.0.1:PORT/name, or https://localhost:PORT/name (the certificate's name)."""
        if https:
            if not self.https_port:
                raise ValueError("this nginx has no certificate")
            return f"https://{host or 'localhost'}:{self.https_port}/{name}"
        return f"http://{host or '127.0.0.1'}:{self.http_port}/{name}"

    def access_log(self):
        """(method, path, status, range header or None, body bytes sent) for each request so far."""
        path = self.folder / "access.log"
        entries = []
        for line in path.read_text().splitlines() if path.exists() else []:
            method, uri, status, rest = line.split(" ", 3)
            quoted, _, sent = rest.rpartition(" ")
            value = quoted.strip('"')
            entries.append((method, uri, int(status), None if value == "-" else value, int(sent)))
        return entries


def main():
    folder, docroot = Path(sys.argv[1]), Path(sys.argv[2])
    server = Nginx(folder, docroot).start()
    (folder / "port").write_text(str(server.http_port))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))  # the finally below stops nginx
    try:
        server.process.wait()
    finally:
        server.stop()


if __name__ == "__main__":
    main()
