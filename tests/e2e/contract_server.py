"""The HTTP server the internet contract cases read from, on 127.0.0.1 and a port of its own.

/file is 100000 bytes (byte i is (i * 7 + 3) % 251) with Range honoured; /cut and /reset send the
same file, but a request without a Range line gets 30000 bytes and then a close or a reset;
/slow sends it in pieces with pauses; /nohead sends a line without a status line and closes;
anything else is 404."""
import http.server
import socket
import struct
import threading
import time

FILE_SIZE = 100000
CUT_AT = 30000
DATA = bytes((i * 7 + 3) % 251 for i in range(FILE_SIZE))


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 30  # a stalled client never holds a server thread for long

    def log_message(self, *args):
        pass

    def _range_start(self):
        value = self.headers.get("Range", "")
        if not value.startswith("bytes=") or not value.endswith("-"):
            return None
        try:
            return int(value[len("bytes="):-1])
        except ValueError:
            return None

    def do_GET(self):
        name = self.path.split("?")[0]
        if name == "/nohead":  # bytes without a status line, then the close
            self.wfile.write(b"not an answer\r\n")
            self.close_connection = True
            return
        if name not in ("/file", "/cut", "/reset", "/slow"):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        start = self._range_start()
        if start is not None and start >= FILE_SIZE:
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{FILE_SIZE}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = DATA[start or 0:]
        self.send_response(206 if start is not None else 200)
        self.send_header("Content-Length", str(len(body)))
        if start is not None:
            self.send_header("Content-Range", f"bytes {start}-{FILE_SIZE - 1}/{FILE_SIZE}")
        self.send_header("Connection", "close")
        self.end_headers()
        if name in ("/cut", "/reset") and start is None:
            self.wfile.write(body[:CUT_AT])
            self.wfile.flush()
            if name == "/reset":
                time.sleep(0.3)  # the client is waiting in a read when the reset comes
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                           struct.pack("ii", 1, 0))
            else:
                self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
            return
        if name == "/slow":
            for at in range(0, len(body), 10000):
                self.wfile.write(body[at:at + 10000])
                self.wfile.flush()
                time.sleep(0.05)
            return
        self.wfile.write(body)


class ContractFtpServer:
    """Anonymous reads of /file over FTP on 127.0.0.1 and a port chosen by the system."""

    def __init__(self, folder):
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler
        from pyftpdlib.servers import FTPServer

        (folder / "file").write_bytes(DATA)
        authorizer = DummyAuthorizer()
        authorizer.add_anonymous(str(folder))

        class Handler(FTPHandler):
            pass

        Handler.authorizer = authorizer
        Handler.timeout = 30
        self._server = FTPServer(("127.0.0.1", 0), Handler)
        self.url = f"ftp://127.0.0.1:{self._server.address[1]}"
        self._thread = threading.Thread(target=self._server.serve_forever,
                                        kwargs={"timeout": 0.2}, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.close_all()
        self._thread.join(timeout=10)


class ContractServer:
    """Serves on 127.0.0.1 on a port chosen by the system until stopped."""

    def __init__(self):
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self._server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=10)


if __name__ == "__main__":
    with ContractServer() as server:
        print(server.url, flush=True)
        time.sleep(600)
