"""One download job of the chainer under Wine (download_driver.exe: RunDownloadJob with the run's
credentials provider and the real credentials dialog, then ValidateDownload), against our fault
server, nginx, pyftpdlib, HTTPS with and without a trusted CA, and squid asking for proxy
credentials. Each case looks at the job's result and error, what the transfer reported, the
requests the server saw, and the bytes on disk."""
import hashlib
import os

import pytest

import credentials_dialog
import download_driver as dd
from credentials_dialog import CANCEL, OK, PASSWORD, PROMPT, REMEMBER, USER
from download_driver import ACCEPTED, FAILED
from servers.fault import FaultServer
from servers.ftp import Ftp
from waiting import wait_until

BODY = os.urandom(300_000)
MD5 = hashlib.md5(BODY).hexdigest()
CUT = 100_000


def local(prefix, name="f.bin", folder=dd.FOLDER):
    """(the target's Unix path, its part file's)."""
    target = prefix.unix(f"{folder}\\{name}")
    return target, target.with_name(target.name + ".part")


def leave_part_file(prefix, data, name="f.bin"):
    _, part = local(prefix, name)
    part.parent.mkdir(parents=True, exist_ok=True)
    part.write_bytes(data)


def assert_downloaded(prefix, code, job, name="f.bin", data=BODY):
    target, part = local(prefix, name)
    assert (code, job.result, job.last_error, job.verdict) == (ACCEPTED, 0, 0, "accepted"), job
    assert job.ends == [1] and job.errors == [] and job.received == len(data), job
    assert target.read_bytes() == data
    assert not part.exists()


def assert_failed(prefix, code, job, error, part_bytes=None, name="f.bin"):
    """A clean failure: the error, nothing at the target, the part file as given (None: none)."""
    target, part = local(prefix, name)
    assert (code, job.result, job.last_error, job.verdict) == (FAILED, 5, error, "none"), job
    assert job.ends == [], job
    assert not target.exists()
    if part_bytes is None:
        assert not part.exists()
    else:
        assert part.read_bytes() == part_bytes


def ranges(server, path="/f.bin"):
    return [r.range for r in server.requests_for(path)]


# --- the fault server: cuts, resets, ranges ignored, lengths missing or wrong ---

def test_a_cut_body_is_resumed_with_a_range_and_arrives_whole(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, faults=[{"cut_at": CUT}])
    code, job = dd.run(prefix, url, size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    assert (job.begin, job.offset) == ([len(BODY)], 0)
    assert ranges(fault_server) == [None, f"bytes={CUT}-"]
    assert [r.status for r in fault_server.requests] == [200, 206]


def test_a_reset_while_reading_is_resumed_from_what_was_written(prefix, fault_server):
    # The pause makes the reset come while the client waits in a read (10054 under Wine).
    url = fault_server.serve("/f.bin", BODY,
                             faults=[{"cut_at": CUT, "cut": "reset", "stall": (CUT, 1.0)}])
    code, job = dd.run(prefix, url, size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    first, second = fault_server.requests_for("/f.bin")
    assert (first.range, first.outcome, first.sent) == (None, "reset", CUT)
    assert (second.range, second.status) == (f"bytes={CUT}-", 206)


def test_a_server_that_ignores_the_range_of_a_part_file_is_fetched_from_the_start(
        prefix, fault_server):
    leave_part_file(prefix, b"\0" * CUT)  # not the file's bytes: they must not survive
    url = fault_server.serve("/f.bin", BODY, ranges=False)
    code, job = dd.run(prefix, url, size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    assert job.offset == 0, "the part file starts again"
    assert ranges(fault_server) == [f"bytes={CUT}-"]
    assert [r.status for r in fault_server.requests] == [200]


def test_a_part_file_as_long_as_the_whole_answer_leaves_nothing_to_fetch(prefix, fault_server):
    leave_part_file(prefix, BODY)
    url = fault_server.serve("/f.bin", BODY, ranges=False)
    code, job = dd.run(prefix, url)
    assert_failed(prefix, code, job, dd.TRANSFER_NOTHING_TO_FETCH, part_bytes=BODY)
    assert (job.begin, job.errors) == ([], [dd.TRANSFER_NOTHING_TO_FETCH])
    assert ranges(fault_server) == [f"bytes={len(BODY)}-"]


def test_a_reconnect_answered_with_the_whole_file_fails_and_keeps_the_old_target(
        prefix, fault_server):
    target, _ = local(prefix)
    target.parent.mkdir(parents=True)
    target.write_bytes(b"the older download")
    url = fault_server.serve("/f.bin", BODY, ranges=False, faults=[{"cut_at": CUT}])
    code, job = dd.run(prefix, url, size=len(BODY), md5=MD5)
    assert (code, job.result, job.last_error, job.errors) == (FAILED, 5, dd.INTERNET_TIMEOUT,
                                                               [dd.INTERNET_TIMEOUT])
    assert target.read_bytes() == b"the older download"
    assert local(prefix)[1].read_bytes() == BODY[:CUT]
    assert ranges(fault_server) == [None, f"bytes={CUT}-"]


def test_a_206_without_content_length_continues_at_the_part_file(prefix, fault_server):
    leave_part_file(prefix, BODY[:CUT])
    url = fault_server.serve("/f.bin", BODY, content_length=False)
    code, job = dd.run(prefix, url, size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    # The size comes from Content-Range; the bytes on disk are kept, none written twice.
    assert (job.begin, job.offset) == ([len(BODY)], CUT)
    (request,) = fault_server.requests
    assert (request.range, request.status, request.sent) == (f"bytes={CUT}-", 206, len(BODY) - CUT)


def test_a_short_body_is_completed_by_a_range_request(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, faults=[{"short_by": 1000}])
    code, job = dd.run(prefix, url, size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    assert ranges(fault_server) == [None, f"bytes={len(BODY) - 1000}-"]


def test_a_body_that_always_ends_short_is_never_accepted_as_complete(prefix, fault_server):
    have = len(BODY) - 1000
    url = fault_server.serve("/f.bin", BODY, short_by=1000)
    code, job = dd.run(prefix, url)  # no size or digest asked for: only the transfer judges
    assert_failed(prefix, code, job, dd.INTERNET_TIMEOUT, part_bytes=BODY[:have])
    assert job.errors == [dd.INTERNET_TIMEOUT]
    # A bounded number of attempts, each asking for what is missing.
    got = ranges(fault_server)
    assert got[0] is None and set(got[1:]) == {f"bytes={have}-"} and 2 <= len(got) <= 7, got


@pytest.mark.parametrize("status,error,reported", [
    (304, dd.TRANSFER_NOT_MODIFIED, False),
    (403, dd.TRANSFER_FORBIDDEN, True),
    (404, dd.TRANSFER_NOT_FOUND, True),
    (410, dd.TRANSFER_NOT_FOUND, True),
])
def test_a_refusing_status_fails_the_job_with_its_code(prefix, fault_server, status, error,
                                                       reported):
    url = fault_server.serve("/f.bin", BODY, status=status)
    code, job = dd.run(prefix, url, size=len(BODY))
    assert_failed(prefix, code, job, error)
    assert job.begin == [] and job.errors == ([error] if reported else [])
    assert [(r.range, r.status) for r in fault_server.requests] == [(None, status)]


@pytest.mark.parametrize("behaviour,error", [
    ({"status": 400, "status_body": True}, dd.INTERNET_EXTENDED_ERROR),
    ({"status": 500, "status_body": True}, dd.INTERNET_EXTENDED_ERROR),
    ({"status": 503, "status_body": True}, dd.INTERNET_EXTENDED_ERROR),
    ({"status": 302, "headers": {"Location": "ftp://127.0.0.1:1/f.bin"}},
     dd.HTTP_REDIRECT_FAILED),
    ({"status": 302, "headers": {"Location": "file:///C:/windows/win.ini"}},
     dd.HTTP_REDIRECT_FAILED),
    ({"raw": b"@echo off\r\necho not an answer\r\n"}, dd.HTTP_INVALID_SERVER_RESPONSE),
    ({"raw": b""}, dd.HTTP_INVALID_SERVER_RESPONSE),
], ids=["400", "500", "503", "to-ftp", "to-file", "not-http", "closed-at-once"])
def test_an_answer_that_is_no_file_fails_the_job(prefix, fault_server, behaviour, error):
    url = fault_server.serve("/f.bin", b"@echo off\r\necho ran > ran.txt\r\n", **behaviour)
    code, job = dd.run(prefix, url)  # no size or digest asked for: only the transfer judges
    assert_failed(prefix, code, job, error)
    assert (job.begin, job.errors) == ([], [error])


# --- only the server's bytes ---

def test_a_206_from_elsewhere_than_the_part_file_fetches_from_the_start(prefix, fault_server):
    leave_part_file(prefix, BODY[:CUT])
    url = fault_server.serve("/f.bin", BODY, faults=[{"partial_from": 0}])
    code, job = dd.run(prefix, url)
    assert_downloaded(prefix, code, job)
    assert ranges(fault_server) == [f"bytes={CUT}-", None]


def test_a_206_from_elsewhere_on_a_reconnect_fails_and_keeps_the_part_file(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, faults=[{"cut_at": CUT}, {"partial_from": 0}])
    code, job = dd.run(prefix, url)
    assert_failed(prefix, code, job, dd.INTERNET_TIMEOUT, part_bytes=BODY[:CUT])
    assert ranges(fault_server) == [None, f"bytes={CUT}-"]


@pytest.mark.parametrize("content_range", [
    "", f"bytes={CUT}-{len(BODY) - 1}/{len(BODY)}", f"bytes 0-{len(BODY) - 1}/*",
], ids=["missing", "unparsable", "from-0-of-unknown"])
def test_a_206_that_does_not_show_it_continues_the_part_file_fetches_from_the_start(
        prefix, fault_server, content_range):
    leave_part_file(prefix, b"\0" * CUT)  # not the file's bytes: they must not survive
    url = fault_server.serve("/f.bin", BODY, faults=[{"content_range": content_range}])
    code, job = dd.run(prefix, url)
    assert_downloaded(prefix, code, job)
    assert ranges(fault_server) == [f"bytes={CUT}-", None]


def test_a_206_without_content_range_on_a_reconnect_fails_and_keeps_the_part_file(
        prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, faults=[{"cut_at": CUT}, {"content_range": ""}])
    code, job = dd.run(prefix, url)
    assert_failed(prefix, code, job, dd.INTERNET_TIMEOUT, part_bytes=BODY[:CUT])
    assert ranges(fault_server) == [None, f"bytes={CUT}-"]


def test_a_file_that_changed_between_two_connections_is_fetched_again_not_spliced(
        prefix, fault_server):
    other = os.urandom(400_000)
    url = fault_server.serve("/f.bin", BODY, faults=[{"cut_at": CUT}, {"body": other},
                                                     {"body": other}])
    code, job = dd.run(prefix, url)
    target, part = local(prefix)
    assert (code, job.result, job.verdict) == (ACCEPTED, 0, "accepted"), job
    assert target.read_bytes() == other and not part.exists()
    assert job.begin == [len(BODY), len(other)]
    assert ranges(fault_server) == [None, f"bytes={CUT}-", None]


def test_a_length_past_4_gib_is_not_taken_for_a_short_one(prefix, fault_server):
    body = BODY[:100]
    url = fault_server.serve("/f.bin", body, announce=2**32 + 100)
    code, job = dd.run(prefix, url)
    # 100 bytes are far from the whole: the reconnect hears the file is 100 bytes long.
    assert_failed(prefix, code, job, dd.INTERNET_TIMEOUT, part_bytes=body)
    assert job.begin == [2**32 + 100]
    assert ranges(fault_server) == [None, "bytes=100-"]


def test_a_short_body_then_416_for_its_end_is_not_taken_as_complete(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, faults=[{"announce": 400_000}])
    code, job = dd.run(prefix, url)
    assert_failed(prefix, code, job, dd.INTERNET_TIMEOUT, part_bytes=BODY)
    assert [(r.range, r.status) for r in fault_server.requests] == [
        (None, 200), (f"bytes={len(BODY)}-", 416)]


def test_a_body_past_its_announced_length_fails_with_its_own_code(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, announce=1000)
    code, job = dd.run(prefix, url, size=len(BODY))
    assert_failed(prefix, code, job, dd.TRANSFER_TOO_LONG, part_bytes=b"")
    assert job.errors == [dd.TRANSFER_TOO_LONG]


def test_a_body_without_length_past_the_exact_size_is_rejected_as_the_wrong_size(
        prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY * 4, content_length=False, rate=2_000_000)
    code, job = dd.run(prefix, url, size=34)
    target, part = local(prefix)
    assert (code, job.result, job.last_error, job.verdict) == (dd.REJECTED, 6, 0, "rejected"), job
    assert not target.exists() and not part.exists()
    assert fault_server.requests[0].outcome == "aborted" or job.received < len(BODY)


def test_an_ftp_server_that_ignores_the_restart_point_is_stopped(prefix, ftp_server):
    leave_part_file(prefix, BODY[:CUT])
    ftp_server.put("f.bin", BODY)
    ftp_server.restart_ignored = True
    code, job = dd.run(prefix, ftp_server.url("f.bin"))
    assert_failed(prefix, code, job, dd.TRANSFER_TOO_LONG, part_bytes=b"")
    assert ("REST", str(CUT)) in ftp_server.commands


# --- stale part files are cleared, not stuck ---

def test_a_reset_after_the_last_byte_of_a_body_without_length_completes(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, content_length=False, faults=[
        {"cut_at": len(BODY), "cut": "reset", "stall": (len(BODY), 1.0)}])
    code, job = dd.run(prefix, url)
    assert_downloaded(prefix, code, job)
    # The reset reads as a broken connection: the reconnect hears the part file is the file.
    assert ranges(fault_server) == [None, f"bytes={len(BODY)}-"]


@pytest.mark.parametrize("part_bytes,answer,asked", [
    (BODY, {}, [f"bytes={len(BODY)}-"]),                                  # 416 */len: complete
    (BODY + b"tail", {}, [f"bytes={len(BODY) + 4}-", None]),              # 416 smaller: again
    (BODY + b"tail", {"ranges": False}, [f"bytes={len(BODY) + 4}-"]),     # 200 shorter: again
], ids=["416-complete", "416-shorter", "200-shorter"])
def test_a_part_file_as_long_or_longer_than_the_file_ends_with_the_file(
        prefix, fault_server, part_bytes, answer, asked):
    leave_part_file(prefix, part_bytes)
    url = fault_server.serve("/f.bin", BODY, **answer)
    code, job = dd.run(prefix, url)
    assert (code, job.result, job.last_error, job.verdict) == (ACCEPTED, 0, 0, "accepted"), job
    assert local(prefix)[0].read_bytes() == BODY and not local(prefix)[1].exists()
    assert ranges(fault_server) == asked


# --- cancelling through the observer ---

def test_a_cancel_after_a_write_fails_the_job_as_cancelled_and_keeps_the_part_file(
        prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, rate=100_000)
    code, job = dd.run(prefix, url, size=len(BODY), cancel_after_bytes=20_000)
    _, part = local(prefix)
    assert_failed(prefix, code, job, dd.TRANSFER_CANCELLED, part_bytes=BODY[:job.received])
    assert job.errors == [] and 20_000 <= job.received < len(BODY)
    assert part.stat().st_size == job.received


def test_a_cancel_during_the_ftp_listing_ends_at_once(prefix, ftp_server):
    ftp_server.put("f.bin", BODY)
    ftp_server.list_delay = 6
    code, job = dd.run(prefix, ftp_server.url("f.bin"), cancel_after_ms=1500)
    assert_failed(prefix, code, job, dd.TRANSFER_CANCELLED)
    assert job.begin == [] and job.errors == []
    assert "LIST" in [c for c, _ in ftp_server.commands]
    assert job.ms < 5000, "not held until the listing came"


def test_a_cancel_while_a_read_waits_ends_at_once_with_cancelled(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, stall=(CUT, 30.0))
    code, job = dd.run(prefix, url, cancel_after_ms=2000)
    assert_failed(prefix, code, job, dd.TRANSFER_CANCELLED, part_bytes=BODY[:CUT])
    assert job.errors == [] and job.received == CUT
    assert job.ms < 10_000, "noticed within the wait, not after the stall"


def test_a_cancel_before_the_answer_leaves_no_part_file(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY)
    code, job = dd.run(prefix, url, cancel_after_bytes=0)
    assert_failed(prefix, code, job, dd.TRANSFER_CANCELLED)
    assert (job.begin, job.errors, job.offset) == ([], [], None)


# --- nginx: a real 206 ---

def test_a_killed_job_leaves_a_part_file_that_the_next_job_resumes(prefix, nginx):
    data = os.urandom(4 * 1024 * 1024)
    url = nginx.put("big.bin", data)
    driver = dd.Driver(prefix, dd.job_args(url, pause_after_bytes=1_000_000))
    paused = driver.wait_until(lambda jobs: jobs and jobs[0].paused is not None, "a pause")
    prefix.kill()
    driver.process.wait(timeout=30)
    target, part = local(prefix, "big.bin")
    have = paused[0].paused
    assert not target.exists()
    assert part.read_bytes() == data[:have]

    code, job = dd.run(prefix, url, size=len(data), md5=hashlib.md5(data).hexdigest())
    assert_downloaded(prefix, code, job, "big.bin", data)
    assert (job.begin, job.offset) == ([len(data)], have)
    first, second = nginx.access_log()
    assert first[:4] == ("GET", "/big.bin", 200, None)
    assert second == ("GET", "/big.bin", 206, f"bytes={have}-", len(data) - have)


# --- FTP ---

@pytest.mark.parametrize("login", [False, True], ids=["anonymous", "login"])
def test_ftp_downloads_anonymously_and_with_a_login(prefix, ftp_server, login):
    ftp_server.put("pub/f.bin", BODY)
    code, job = dd.run(prefix, ftp_server.url("pub/f.bin", login=login), size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    assert ("USER", ftp_server.user if login else "anonymous") in ftp_server.commands
    assert [a for c, a in ftp_server.commands if c == "RETR"] == ["/pub/f.bin"]
    assert not any(command == "REST" for command, _ in ftp_server.commands)


def test_ftp_resumes_a_part_file_after_binary_mode(prefix, ftp_server):
    leave_part_file(prefix, BODY[:CUT])
    ftp_server.put("f.bin", BODY)
    code, job = dd.run(prefix, ftp_server.url("f.bin"), size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    assert job.offset == CUT
    commands = [c for c, _ in ftp_server.commands]
    assert ("REST", str(CUT)) in ftp_server.commands
    assert "TYPE" in commands[:commands.index("REST")]


# --- questions under Xvfb: the credentials dialog and the certificate warning ---

def prompt(host, realm):
    return f"The server {host} at {realm} requires a username and password. Please enter them below."


def dialog_handle(prefix, display, caption):
    """The window handle of the dialog shown with this caption, or None."""
    done = prefix.wine("C:\\tools\\dialogtext.exe", caption, "--handle", env=display.env)
    return int(done.stdout) if done.returncode == 0 else None


def answer_credentials(prefix, display, host, user=None, password=None, remember=False):
    """Answers the credentials dialog for host: Ok with the pair, or Cancel without one. Returns
    its prompt once the dialog has gone. The dialog is told by its window handle: the next
    question may come at once, from another thread, whose window X may give the same id.
    The fields are filled and the buttons clicked through messages, which arrive whole however
    busy the machine is; test_credentials_dialog drives the dialog by its keys."""
    caption = credentials_dialog.title(host)
    display.wait_window(caption)
    handle = wait_until(lambda: dialog_handle(prefix, display, caption), 30, "the dialog's handle")

    def item(control, *action):
        done = prefix.wine("C:\\tools\\dialogtext.exe", caption, str(control), *action,
                           env=display.env)
        assert done.returncode == 0, f"control {control} of the dialog: {action}"
        return done.stdout.decode("utf-8")

    shown = item(PROMPT)
    if user is None:
        item(CANCEL, "--click")
    else:
        item(USER, "--set", user)
        item(PASSWORD, "--set", password)
        if remember:
            item(REMEMBER, "--click")
        assert (item(USER), item(PASSWORD)) == (user, password)
        item(OK, "--click")
    wait_until(lambda: dialog_handle(prefix, display, caption) != handle, 30, "the dialog goes")
    return shown


def test_a_401_is_answered_through_the_dialog_and_a_resume_keeps_its_offset(
        prefix, fault_server, display):
    leave_part_file(prefix, BODY[:CUT])
    url = fault_server.serve("/f.bin", BODY, auth=("joe", "pw 1"), realm="Files")
    driver = dd.Driver(prefix, dd.job_args(url, size=len(BODY), md5=MD5), env=display.env)
    assert answer_credentials(prefix, display, "127.0.0.1", "joe", "pw 1") == prompt(
        "127.0.0.1", "Files")
    code, (job,) = driver.finish()
    assert_downloaded(prefix, code, job)
    assert job.offset == CUT
    requests = fault_server.requests
    assert [r.range for r in requests] == [f"bytes={CUT}-"] * len(requests)
    assert requests[0].credentials is None and requests[0].status == 401
    assert (requests[-1].credentials, requests[-1].status) == (("joe", "pw 1"), 206)


def test_a_declined_question_fails_with_auth_failed(prefix, fault_server, display):
    url = fault_server.serve("/f.bin", BODY, auth=("joe", "pw"))
    driver = dd.Driver(prefix, dd.job_args(url), env=display.env)
    answer_credentials(prefix, display, "127.0.0.1")
    code, (job,) = driver.finish()
    assert_failed(prefix, code, job, dd.TRANSFER_AUTH_FAILED)
    assert job.errors == [dd.TRANSFER_AUTH_FAILED]
    assert all(r.credentials is None and r.status == 401 for r in fault_server.requests)


def test_remembered_credentials_go_only_to_the_server_they_were_typed_for(
        prefix, fault_server, display):
    with FaultServer() as other:
        first = fault_server.serve("/f.bin", BODY, auth=("joe", "pw-a"), realm="Files")
        second = other.serve("/f.bin", BODY, auth=("kim", "pw-b"), realm="Files")
        driver = dd.start_batch(prefix, [dd.job_args(first, name="a?f.bin"),
                                         dd.job_args(second, name="b?f.bin"),
                                         dd.job_args(first, name="c?f.bin")], env=display.env)
        answer_credentials(prefix, display, "127.0.0.1", "joe", "pw-a", remember=True)
        driver.wait_until(lambda jobs: len(jobs) == 2, "the second job")
        # The second server asks again; nothing typed for the first went to it.
        answer_credentials(prefix, display, "127.0.0.1", "kim", "pw-b")
        code, jobs = driver.finish()
        assert code == ACCEPTED, jobs
        assert [j.verdict for j in jobs] == ["accepted"] * 3
        for sub in "abc":
            assert prefix.unix(f"{dd.FOLDER}\\{sub}\\f.bin").read_bytes() == BODY
        assert {r.credentials for r in other.requests} == {None, ("kim", "pw-b")}
        # The third job asked nobody (a question would have waited for ever). Wine's WinINet
        # sends a pair it saw accepted by the same host and port again at once, by itself.
        assert {r.credentials for r in fault_server.requests} == {None, ("joe", "pw-a")}
        assert fault_server.requests[-1].credentials == ("joe", "pw-a")


def test_an_ftp_login_failure_asks_and_a_remembered_pair_serves_that_server_only(
        prefix, ftp_server, display, tmp_path):
    with Ftp(tmp_path / "other-ftp") as other:
        for server in (ftp_server, other):
            server.put("f.bin", BODY)
        first = ftp_server.url("f.bin", password="wrong")
        driver = dd.start_batch(prefix, [
            dd.job_args(first, name="a?f.bin", size=len(BODY), md5=MD5),
            dd.job_args(first, name="b?f.bin", size=len(BODY), md5=MD5),
            dd.job_args(other.url("f.bin", password="wrong"), name="c?f.bin"),
        ], env=display.env)
        asked = answer_credentials(prefix, display, "127.0.0.1", ftp_server.user,
                                   ftp_server.password, remember=True)
        assert asked == prompt("127.0.0.1", "FTP Server")
        # The second job logs in again with the remembered pair, unasked; the other server asks.
        driver.wait_until(lambda jobs: len(jobs) == 3, "the third job")
        answer_credentials(prefix, display, "127.0.0.1", other.user, other.password)
        code, jobs = driver.finish()
        assert code == ACCEPTED and [j.verdict for j in jobs] == ["accepted"] * 3, jobs
        for sub in "abc":
            assert prefix.unix(f"{dd.FOLDER}\\{sub}\\f.bin").read_bytes() == BODY
        # Each job: the URL's login refused, then the pair from the question or the memory.
        assert [a for c, a in ftp_server.commands if c == "USER"] == [ftp_server.user] * 4
        assert [a for c, a in other.commands if c == "USER"] == [other.user] * 2


def test_an_ftp_login_failure_declined_fails_with_the_login_error(prefix, ftp_server, display):
    ftp_server.put("f.bin", BODY)
    driver = dd.Driver(prefix, dd.job_args(ftp_server.url("f.bin", password="wrong")),
                       env=display.env)
    answer_credentials(prefix, display, "127.0.0.1")
    code, (job,) = driver.finish()
    assert_failed(prefix, code, job, dd.INTERNET_LOGIN_FAILURE)
    assert not any(c == "RETR" for c, _ in ftp_server.commands)


def test_https_with_the_ca_trusted_in_the_prefix(prefix, nginx, trusted_ca):
    nginx.put("f.bin", BODY)
    code, job = dd.run(prefix, nginx.url("f.bin", https=True), size=len(BODY), md5=MD5)
    assert_downloaded(prefix, code, job)
    assert nginx.access_log() == [("GET", "/f.bin", 200, None, len(BODY))]


@pytest.mark.parametrize("accept", [True, False], ids=["accepted", "declined"])
def test_an_untrusted_certificate_is_put_to_the_user(prefix, nginx, display, accept):
    nginx.put("f.bin", BODY)
    driver = dd.Driver(prefix, dd.job_args(nginx.url("f.bin", https=True)), env=display.env)
    display.wait_window("Security Warning")
    # Its Ok or Cancel button clicked through a message, which no busy moment can drop.
    clicked = prefix.wine("C:\\tools\\dialogtext.exe", "Security Warning",
                          str(OK if accept else CANCEL), "--click", env=display.env)
    assert clicked.returncode == 0, "the warning's button"
    code, (job,) = driver.finish()
    if accept:
        assert_downloaded(prefix, code, job)
        assert nginx.access_log() == [("GET", "/f.bin", 200, None, len(BODY))]
    else:
        assert_failed(prefix, code, job, dd.INTERNET_INVALID_CA)
        assert job.errors == [dd.INTERNET_INVALID_CA]
        assert nginx.access_log() == []


def test_proxy_credentials_typed_in_the_dialog_pass_squid(prefix, nginx, proxy, display):
    url = nginx.put("f.bin", BODY)
    driver = dd.Driver(prefix, dd.job_args(url, size=len(BODY), md5=MD5), env=display.env)
    # The question names the server of the URL and the proxy's realm.
    asked = answer_credentials(prefix, display, "127.0.0.1", proxy.user, proxy.password)
    assert asked == prompt("127.0.0.1", proxy.realm)
    code, (job,) = driver.finish()
    assert_downloaded(prefix, code, job)
    log = proxy.access_log()
    assert log[0][0] == "TCP_DENIED/407" and log[-1] == ("TCP_MISS/200", "GET", url, proxy.user)
    assert [e[2] for e in nginx.access_log()] == [200]
