"""Our own HTTP/1.1 server on loopback whose answers are chosen per path and per request: ranges
honoured or ignored, a cut (FIN or RST) after N body bytes, a body shorter than its
Content-Length, no Content-Length, any status (a redirect is a status with a Location header),
Basic authentication, slow and stalled bodies, silence before the status line; over TLS too.
It records every request for the test to look at afterwards.

    with FaultServer() as srv:
        url = srv.serve("/f.bin", data, faults=[{"cut_at": 1000}])   # first request cut, then whole
        ...
        assert [r.range for r in srv.requests_for("/f.bin")] == [None, "bytes=1000-"]
"""
import base64
import dataclasses
import select
import socket
import ssl
import struct
import threading
import time

REASONS = {
    200: "OK", 206: "Partial Content", 301: "Moved Permanently", 302: "Found", 304: "Not Modified",
    307: "Temporary Redirect", 400: "Bad Request", 401: "Unauthorized", 403: "Forbidden",
    404: "Not Found", 407: "Proxy Authentication Required", 410: "Gone",
    416: "Range Not Satisfiable", 500: "Internal Server Error", 503: "Service Unavailable",
}
MAX_HEADER_BYTES = 64 * 1024
IDLE_TIMEOUT = 15.0          # an idle or stuck peer is dropped after this many seconds
MAX_REQUESTS_PER_CONNECTION = 100
CHUNK = 64 * 1024


@dataclasses.dataclass
class Behaviour:
    """How one response is made. Fields not given keep these defaults."""
    status: int = 200           # 200 serves the body (206 for a range); others answer that status
    ranges: bool = True         # False: a Range request gets 200 and the whole body
    content_length: bool = True  # False: no Content-Length; the close ends the body
    cut_at: int = None          # stop after this many body bytes of this response...
    cut: str = "close"          # ...with "close" (FIN) or "reset" (RST, SO_LINGER 0; the peer
                                # may lose what it had not read yet: pause with `stall` first)
    short_by: int = 0           # announce the full length, send this many bytes fewer, close
    rate: int = None            # body bytes per second
    stall: tuple = None         # (body offset, seconds): nothing is sent for that long there;
                                # offset None stalls before the status line
    auth: tuple = None          # (user, password) that Basic authentication must carry
    realm: str = "Test realm"
    headers: dict = dataclasses.field(default_factory=dict)  # extra response headers
    status_body: bool = False   # a status other than 200 carries the route's body
    raw: bytes = None           # sent in place of any answer, then the connection goes as
                                # `cut` says (b"": it goes before a byte of an answer)
    partial_from: int = None    # a Range request gets a 206 from this offset instead
    announce: int = None        # the Content-Length written, whatever the body's length
    content_range: str = None   # the Content-Range of a 206 written in its place ("": none)
    body: bytes = None          # served in place of the route's body (a file that changed)

    def __post_init__(self):
        if self.cut not in ("close", "reset"):
            raise ValueError(f"cut must be 'close' or 'reset', not {self.cut!r}")


@dataclasses.dataclass
class Request:
    """One request as it arrived, and how its answer ended."""
    method: str
    path: str
    range: str              # the Range header, or None
    authorization: bool     # whether an Authorization header came
    headers: dict           # every header, names in lower case
    status: int = None      # the status answered
    sent: int = 0           # body bytes sent
    outcome: str = None     # "complete", "cut", "reset", "aborted" (the peer went) or "stopped"

    @property
    def credentials(self):
        """(user, password) of a Basic Authorization header, or None."""
        value = self.headers.get("authorization", "")
        if not value.lower().startswith("basic "):
            return None
        try:
            user, _, password = base64.b64decode(value[6:].strip()).decode("utf-8").partition(":")
        except (ValueError, UnicodeDecodeError):
            return None
        return user, password


class SparseBody:
    """A body of `size` bytes that is zeros except for `pieces` ({offset: bytes}), such as a file
    past 4 GiB whose head and tail a test knows. Only the range an answer sends is made, and
    never more than MAX_MADE bytes of it."""
    MAX_MADE = 64 * 1024 * 1024

    def __init__(self, size, pieces):
        self.size = size
        self.pieces = dict(pieces)

    def __len__(self):
        return self.size

    def between(self, start, end):
        """The bytes from start to end (exclusive)."""
        if end - start > self.MAX_MADE:
            raise ValueError(f"{end - start} bytes of a sparse body asked for")
        out = bytearray(end - start)
        for offset, data in self.pieces.items():
            lo, hi = max(start, offset), min(end, offset + len(data))
            if lo < hi:
                out[lo - start:hi - start] = data[lo - offset:hi - offset]
        return memoryview(bytes(out))


def _between(data, start, end):
    return data.between(start, end) if isinstance(data, SparseBody) else memoryview(data)[start:end]


class _Route:
    def __init__(self, body, behaviour, faults):
        self.body = body
        self.behaviour = behaviour
        self.faults = list(faults)
        self.hits = 0

    def next_behaviour(self):
        """The n-th request uses faults[n] over the route's behaviour; later ones the behaviour."""
        index = self.hits
        self.hits += 1
        override = self.faults[index] if index < len(self.faults) else None
        return dataclasses.replace(self.behaviour, **(override or {}))


class _Stopped(Exception):
    pass


def parse_range(value, size):
    """(start, end inclusive) of a single byte range, "unsatisfiable", or None to ignore it."""
    if not value or not value.startswith("bytes=") or "," in value:
        return None
    first, sep, last = value[6:].strip().partition("-")
    if not sep:
        return None
    try:
        if first == "":
            count = int(last)
            if count <= 0:
                return "unsatisfiable"
            return max(0, size - count), size - 1
        start = int(first)
        end = int(last) if last else size - 1
    except ValueError:
        return None
    if start >= size:
        return "unsatisfiable"
    if end < start:
        return None
    return start, min(end, size - 1)


class FaultServer:
    """The server; bounded in requests (`max_requests`) and in time (`lifetime` seconds)."""

    def __init__(self, max_requests=1000, lifetime=600, tls=None):
        """tls: (certificate chain, key) files; the server then speaks HTTPS for `localhost`."""
        self.max_requests = max_requests
        self.lifetime = lifetime
        self._tls = None
        if tls is not None:
            self._tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self._tls.load_cert_chain(*map(str, tls))
        self._routes = {}
        self._requests = []
        self._lock = threading.Lock()
        self._changed = threading.Condition(self._lock)
        self._stop = threading.Event()
        self._connections = set()
        self._threads = []
        self._listener = None
        self._connection_count = 0
        self.port = None

    # Life
    def start(self):
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(64)
        self.port = self._listener.getsockname()[1]
        self._deadline = time.monotonic() + self.lifetime
        accept = threading.Thread(target=self._accept_loop, name="fault-accept", daemon=True)
        accept.start()
        self._threads.append(accept)
        return self

    def stop(self):
        self._stop.set()
        with self._lock:
            live = list(self._connections)
        for conn in live:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        for t in list(self._threads):
            t.join(timeout=5)
        if self._listener is not None:
            self._listener.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # What to serve
    def serve(self, path, body=b"", faults=(), **behaviour):
        """Serves `body` (bytes or a SparseBody) at `path` as `behaviour` says (fields of
        Behaviour); `faults` is a list of per-request overrides (dicts, or None for a plain
        answer) used by the first requests in turn. Returns the URL."""
        if not path.startswith("/"):
            raise ValueError("a path starts with /")
        route = _Route(body if isinstance(body, SparseBody) else bytes(body),
                       Behaviour(**behaviour), faults)
        with self._lock:
            self._routes[path] = route
        return self.url(path)

    def url(self, path="/", host=None, login=None):
        """The URL of path; login is "user:password" put before the host."""
        scheme = "https" if self._tls else "http"
        host = host or ("localhost" if self._tls else "127.0.0.1")
        return f"{scheme}://{login + '@' if login else ''}{host}:{self.port}{path}"

    # What came
    @property
    def requests(self):
        with self._lock:
            return list(self._requests)

    def requests_for(self, path):
        return [r for r in self.requests if r.path == path]

    def wait_for(self, count, timeout=10.0, path=None):
        """Waits until at least `count` requests (to `path`, when given) have come; returns them."""
        end = time.monotonic() + timeout
        with self._changed:
            while True:
                got = [r for r in self._requests if path is None or r.path == path]
                if len(got) >= count:
                    return got
                left = end - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"{len(got)} of {count} requests came within {timeout} s")
                self._changed.wait(left)

    # Accepting
    def _accept_loop(self):
        while not self._stop.is_set() and time.monotonic() < self._deadline:
            ready, _, _ = select.select([self._listener], [], [], 0.2)
            if not ready:
                continue
            try:
                conn, _ = self._listener.accept()
            except OSError:
                continue
            with self._lock:
                self._connection_count += 1
                number = self._connection_count
                self._connections.add(conn)
                self._threads = [t for t in self._threads if t.is_alive()]
            t = threading.Thread(target=self._connection, args=(conn,),
                                 name=f"fault-conn-{number}", daemon=True)
            t.start()
            with self._lock:
                self._threads.append(t)

    def _connection(self, conn):
        conn.settimeout(IDLE_TIMEOUT)
        raw = conn  # the socket stop() shuts down
        if self._tls is not None:
            try:
                conn = self._tls.wrap_socket(conn, server_side=True)
            except OSError:  # ssl.SSLError is one
                with self._lock:
                    self._connections.discard(raw)
                raw.close()
                return
        buffer = bytearray()
        closed_by_us = False
        try:
            for _ in range(MAX_REQUESTS_PER_CONNECTION):
                head = self._read_head(conn, buffer)
                if head is None:
                    break
                keep, closed_by_us = self._answer(conn, head)
                if not keep or self._stop.is_set():
                    break
        except (OSError, ValueError, _Stopped):  # ValueError: a malformed Content-Length
            pass
        finally:
            with self._lock:
                self._connections.discard(raw)
            if not closed_by_us:
                try:
                    conn.close()
                except OSError:
                    pass

    def _read_head(self, conn, buffer):
        while b"\r\n\r\n" not in buffer:
            if len(buffer) > MAX_HEADER_BYTES:
                return None
            data = conn.recv(65536)
            if not data:
                return None
            buffer += data
        end = buffer.index(b"\r\n\r\n")
        head = bytes(buffer[:end]).decode("latin-1")
        del buffer[:end + 4]
        lines = head.split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            return None
        headers = {}
        for line in lines[1:]:
            name, sep, value = line.partition(":")
            if sep:
                headers[name.strip().lower()] = value.strip()
        # A request body (none is expected) is read and dropped.
        length = int(headers.get("content-length", "0") or 0)
        while len(buffer) < length:
            data = conn.recv(65536)
            if not data:
                return None
            buffer += data
        del buffer[:length]
        return parts[0], parts[1], parts[2], headers

    # Answering
    def _record(self, method, target, headers):
        path = target.split("?", 1)[0]
        request = Request(method=method, path=path, range=headers.get("range"),
                          authorization="authorization" in headers, headers=headers)
        with self._changed:
            over = len(self._requests) >= self.max_requests
            if not over:
                self._requests.append(request)
                self._changed.notify_all()
            route = self._routes.get(path)
            behaviour = route.next_behaviour() if route and not over else None
        return request, route, behaviour, over

    def _finish(self, request, status, outcome):
        with self._changed:
            request.status, request.outcome = status, outcome
            self._changed.notify_all()

    def _answer(self, conn, head):
        """Sends one response; returns (keep the connection, the socket is already closed)."""
        method, target, version, headers = head
        request, route, b, over = self._record(method, target, headers)
        keep = version == "HTTP/1.1" and headers.get("connection", "").lower() != "close"
        if over:
            self._send_simple(conn, 503, {}, b"request limit reached\n", keep=False, method=method)
            return False, False
        if route is None:
            self._send_simple(conn, 404, {}, b"no such path\n", keep, method)
            self._finish(request, 404, "complete")
            return keep, False
        if b.stall is not None and b.stall[0] is None:
            self._pause(b.stall[1])
        if b.raw is not None:
            conn.sendall(b.raw)
            self._end(conn, b.cut)
            self._finish(request, None, b.cut)
            return False, True
        if b.auth is not None and request.credentials != tuple(b.auth):
            extra = {"WWW-Authenticate": f'Basic realm="{b.realm}"'}
            self._send_simple(conn, 401, extra, b"authentication required\n", keep, method)
            self._finish(request, 401, "complete")
            return keep, False
        if b.status == 304:
            self._send_head(conn, 304, {**b.headers}, keep)
            self._finish(request, 304, "complete")
            return keep, False
        if b.status != 200:
            body = f"{b.status} {REASONS.get(b.status, 'Status')}\n".encode()
            if b.status_body:
                body = route.body
            self._send_simple(conn, b.status, b.headers, body, keep, method)
            self._finish(request, b.status, "complete")
            return keep, False
        return self._send_body(conn, request, route.body if b.body is None else b.body, b, keep,
                               method)

    def _send_body(self, conn, request, data, b, keep, method):
        size = len(data)
        status, start, end = 200, 0, size - 1
        extra = {"Accept-Ranges": "bytes", **b.headers}
        wanted = parse_range(request.range, size) if b.ranges else None
        if wanted == "unsatisfiable":
            extra["Content-Range"] = f"bytes */{size}"
            self._send_simple(conn, 416, extra, b"", keep, method)
            self._finish(request, 416, "complete")
            return keep, False
        if wanted is not None:
            status, (start, end) = 206, wanted
            if b.partial_from is not None:
                start = b.partial_from
            extra["Content-Range"] = f"bytes {start}-{end}/{size}"
            if b.content_range is not None:
                extra["Content-Range"] = b.content_range
                if not b.content_range:
                    del extra["Content-Range"]
        body = _between(data, start, end + 1)
        limit = len(body)
        if b.short_by:
            limit = max(0, limit - b.short_by)
        if b.cut_at is not None:
            limit = min(limit, b.cut_at)
        # A cut at the body's length comes after its last byte.
        cuts = limit < len(body) or b.cut_at == len(body)
        closes = cuts or not b.content_length or b.announce is not None
        if b.content_length:
            extra["Content-Length"] = str(len(body) if b.announce is None else b.announce)
        # With a length of its own, the head goes out in one write with the body's first bytes:
        # a client then reads bytes past a short announced length together with the head, every
        # time, instead of only when the two writes happen to arrive together.
        together = b.announce is not None and method != "HEAD" and not b.rate and b.stall is None
        with_head = body[:min(limit, CHUNK)] if together else b""
        self._send_head(conn, status, extra, keep and not closes, with_head)
        if method == "HEAD":
            self._finish(request, status, "complete")
            return keep and not closes, False
        try:
            self._send_paced(conn, request, body[:limit], b, len(with_head))
        except _Stopped:
            self._finish(request, status, "stopped")
            raise
        except OSError:
            self._finish(request, status, "aborted")
            return False, False
        if cuts:
            self._end(conn, b.cut)
            self._finish(request, status, "reset" if b.cut == "reset" else "cut")
            return False, True
        self._finish(request, status, "complete")
        if closes:
            self._close_gently(conn)
            return False, True
        return keep, False

    def _send_paced(self, conn, request, body, b, sent=0):
        """Sends the body from byte `sent` on (the bytes before went with the head) at the
        behaviour's rate with its stall, counting in request.sent."""
        request.sent = sent
        began = time.monotonic()
        stall_at = b.stall[0] if b.stall is not None else None
        total = len(body)
        while sent < total:
            if self._stop.is_set():
                raise _Stopped()
            if stall_at is not None and sent == stall_at:
                self._pause(b.stall[1])
                stall_at = None
                began = time.monotonic() - (sent / b.rate if b.rate else 0)
            step = CHUNK
            if b.rate:
                step = max(1, min(CHUNK, b.rate // 20))
                due = began + sent / b.rate
                wait = due - time.monotonic()
                if wait > 0:
                    self._pause(wait)
            if stall_at is not None and stall_at > sent:
                step = min(step, stall_at - sent)
            conn.sendall(body[sent:sent + step])
            sent += min(step, total - sent)
            request.sent = sent
        if stall_at is not None and stall_at >= total:
            self._pause(b.stall[1])

    def _pause(self, seconds):
        if self._stop.wait(max(0.0, seconds)):
            raise _Stopped()

    def _end(self, conn, cut):
        """Ends the connection with a FIN ("close") or a RST ("reset")."""
        if cut == "reset":
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            conn.close()
        else:
            self._close_gently(conn)

    @staticmethod
    def _close_gently(conn):
        try:
            conn.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        conn.close()

    @staticmethod
    def _send_head(conn, status, headers, keep, body_start=b""):
        lines = [f"HTTP/1.1 {status} {REASONS.get(status, 'Status')}",
                 "Server: fault-server", f"Connection: {'keep-alive' if keep else 'close'}"]
        lines += [f"{name}: {value}" for name, value in headers.items()]
        conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body_start)

    def _send_simple(self, conn, status, headers, body, keep, method):
        self._send_head(conn, status, {"Content-Type": "text/plain", **headers,
                                       "Content-Length": str(len(body))}, keep)
        if method != "HEAD" and body:
            conn.sendall(body)
