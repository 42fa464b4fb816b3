"""Runs the bare WinINet client (helpers/wininet_fetch.cpp) in a prefix and reads its report."""
import dataclasses

DEFAULT_OUT = "C:\\fetched.bin"


@dataclasses.dataclass
class Fetch:
    exit_code: int         # 0 when no call failed
    responses: list        # every HTTP status received, in order (401 or 407 before a resend)
    status: int            # the last HTTP status (0 for FTP)
    length: int            # the Content-Length announced, -1 without one
    bytes: int             # body bytes received and written
    ms: int                # elapsed milliseconds, from InternetOpen to the end of the body
    error: int             # GetLastError of the failed call, 0 without one
    call: str              # the call that failed, "-" without one
    info: str              # the FTP server's last response on a failure, or ""
    path: object           # the Unix path of the file written
    output: str            # everything the client printed

    def data(self):
        return self.path.read_bytes()


def wininet_fetch(prefix, url, out=DEFAULT_OUT, *, use_async=False, range_from=None, user=None,
                  password=None, proxy_user=None, proxy_password=None, timeout_ms=None,
                  run_timeout=120):
    args = ["C:\\tools\\wininet_fetch.exe", url, out]
    if use_async:
        args.append("--async")
    for flag, value in (("--range", range_from), ("--user", user), ("--pass", password),
                        ("--proxy-user", proxy_user), ("--proxy-pass", proxy_password),
                        ("--timeout", timeout_ms)):
        if value is not None:
            args += [flag, str(value)]
    result = prefix.wine(*args, timeout=run_timeout)
    if result.returncode < 0:
        # Wine itself died by a signal on the client's way out (seen under heavy load, never in
        # the chainer): the reference client's answer is not the product's; ask once more.
        result = prefix.wine(*args, timeout=run_timeout)
    output = result.stdout.decode("utf-8", "replace").replace("\r", "")
    fields, responses, info = {}, [], ""
    for line in output.splitlines():
        if line.startswith("response "):
            responses.append(int(line.split()[1]))
        elif line.startswith("info "):
            info = line[5:]
        elif line.startswith("result "):
            fields = dict(token.split("=", 1) for token in line.split()[1:])
    assert fields, f"no result line from wininet_fetch: {output!r} {result.stderr!r}"
    return Fetch(exit_code=result.returncode, responses=responses, status=int(fields["status"]),
                 length=int(fields["length"]), bytes=int(fields["bytes"]), ms=int(fields["ms"]),
                 error=int(fields["error"]), call=fields["call"], info=info,
                 path=prefix.unix(out), output=output)
