"""Runs the download job driver (helpers/download_driver.cpp) in a prefix and reads its report:
one download job of the chainer, then the validation of its file."""
import dataclasses
import subprocess
import time
import uuid

import wine

EXE = "C:\\tools\\download_driver.exe"
FOLDER = "C:\\dl"
ACCEPTED, FAILED, REJECTED = 0, 1, 2

# The transfer's own result codes.
TRANSFER_CANCELLED = 0xE0000008
TRANSFER_INCOMPLETE = 0xE000000F
TRANSFER_NOTHING_TO_FETCH = 0xE0000010
TRANSFER_AUTH_FAILED = 0xE0000012
TRANSFER_NOT_MODIFIED = 0xE0000013
TRANSFER_FORBIDDEN = 0xE0000016
TRANSFER_NOT_FOUND = 0xE0000018
TRANSFER_TOO_LONG = 0xE0000019       # the body went on past its announced length
# WinINet's.
INTERNET_TIMEOUT = 12002
INTERNET_EXTENDED_ERROR = 12003        # a status of 400 or more without a code of its own
HTTP_INVALID_SERVER_RESPONSE = 12152   # no status line
HTTP_REDIRECT_FAILED = 12156           # a redirect to a scheme other than HTTP or HTTPS
INTERNET_LOGIN_FAILURE = 12015
INTERNET_INVALID_CA = 12045


@dataclasses.dataclass
class Job:
    """What the driver reported for one job."""
    result: int = None             # RunDownloadJob: 0 done, 5 failed, 6 rejected (too long)
    last_error: int = None         # the queue's lastDownloadError
    path: str = None               # the local path of the download
    verdict: str = None            # "accepted", "rejected", or "none" for a failed job
    ms: int = None
    begin: list = dataclasses.field(default_factory=list)    # OnTransferBegin sizes
    errors: list = dataclasses.field(default_factory=list)   # OnTransferError codes
    ends: list = dataclasses.field(default_factory=list)     # OnTransferEnd flags
    paused: int = None             # bytes received when the observer began to hold
    offset: int = None             # the first OnBytesReceived
    received: int = 0              # the sum of OnBytesReceived


def parse(text):
    """The jobs of a report, in order."""
    jobs, job = [], None
    for line in text.replace("\r", "").splitlines():
        key, _, value = line.partition(" ")
        if key == "job" or job is None:
            job = Job()
            jobs.append(job)
            if key == "job":
                continue
        if key in ("begin", "error", "end"):
            getattr(job, {"begin": "begin", "error": "errors", "end": "ends"}[key]).append(
                int(value))
        elif key in ("path", "verdict"):
            setattr(job, key, value)
        elif key == "lastDownloadError":
            job.last_error = int(value)
        elif key in ("result", "ms", "paused", "offset", "received"):
            setattr(job, key, int(value))
    return jobs


def job_args(url, folder=FOLDER, *, name=None, size=None, md5=None,
             cancel_after_bytes=None, cancel_after_ms=None, pause_after_bytes=None):
    args = [url, folder]
    for flag, value in (("--folder", name), ("--size", size), ("--md5", md5),
                        ("--observer-cancel-after-bytes", cancel_after_bytes),
                        ("--observer-cancel-after-ms", cancel_after_ms),
                        ("--observer-pause-after-bytes", pause_after_bytes)):
        if value is not None:
            args += [flag, str(value)]
    return args


class Driver:
    """One driver process; started in the background, or run to its end with `run`."""

    def __init__(self, prefix, args, env=None):
        self.prefix = prefix
        self.report_win = f"C:\\tools\\report-{uuid.uuid4().hex[:8]}.txt"
        self.report = prefix.unix(self.report_win)
        self.process = subprocess.Popen(
            ["wine", EXE, *args, "--report", self.report_win],
            env={**prefix.env, **(env or {})}, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def jobs(self):
        return parse(self.report.read_text()) if self.report.exists() else []

    def wait_until(self, predicate, what, timeout=60):
        """Waits until predicate(jobs so far) holds while the driver runs."""
        deadline = time.monotonic() + timeout
        while True:
            jobs = self.jobs()
            if predicate(jobs):
                return jobs
            assert self.process.poll() is None, f"the driver ended before {what}: {jobs}"
            assert time.monotonic() < deadline, f"no {what} within {timeout} s: {jobs}"
            time.sleep(0.1)

    def finish(self, timeout=wine.RUN_TIMEOUT):
        """Waits for the end; (exit code, jobs). A driver that hangs is killed and fails."""
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.prefix.kill()
            raise
        return code, self.jobs()


def run(prefix, url, *, env=None, timeout=wine.RUN_TIMEOUT, **options):
    """One job run to its end: (exit code, Job)."""
    code, jobs = Driver(prefix, job_args(url, **options), env=env).finish(timeout)
    assert len(jobs) == 1, jobs
    return code, jobs[0]


def run_batch(prefix, jobs, *, env=None, timeout=wine.RUN_TIMEOUT):
    """Several jobs (lists of arguments, see job_args) in one process: (exit code, [Job])."""
    return start_batch(prefix, jobs, env=env).finish(timeout)


def start_batch(prefix, jobs, *, env=None):
    listing = f"C:\\tools\\batch-{uuid.uuid4().hex[:8]}.txt"
    prefix.unix(listing).write_text("".join("\t".join(map(str, args)) + "\n" for args in jobs),
                                    encoding="utf-8")
    return Driver(prefix, ["--batch", listing], env=env)
