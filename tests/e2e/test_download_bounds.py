"""Download jobs of the chainer under Wine (download_driver.exe) against servers that never end
on their own: silent after the connection, stopping in the middle of a body, a few bytes per
connection, redirecting in a loop; servers that send the request where a URL's password must not
follow (from https to http, to another host or port); and URLs whose file name Windows takes for
a device, or that name no file at all. Each case must end in bounded time with a clean failure or
the whole file, and a password goes only where it was given.

The two silent-server cases wait out the 30 s bound of the transfer: about 35 s each."""
import os
import time

import download_driver as dd
from download_driver import ACCEPTED, FAILED
from servers.fault import FaultServer
from test_download_job import answer_credentials

BODY = os.urandom(100_000)
SILENT = 300  # seconds the server says nothing: far longer than any bound of the transfer
INVALID_NAME = 123
REDIRECT_FAILED = 12156
HTTPS_TO_HTTP = 12040


def timed_run(prefix, url, **options):
    began = time.monotonic()
    code, job = dd.run(prefix, url, **options)
    return code, job, time.monotonic() - began


def test_a_server_that_never_answers_fails_with_a_time_out_after_the_bound(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, stall=(None, SILENT))
    code, job, seconds = timed_run(prefix, url)
    assert (code, job.result, job.last_error, job.errors) == (FAILED, 5, dd.INTERNET_TIMEOUT,
                                                               [dd.INTERNET_TIMEOUT]), job
    assert job.begin == [] and job.verdict == "none"
    assert [r.path for r in fault_server.requests] == ["/f.bin"], "not asked again"
    # 30 s, well short of the 120 s after which a bare client gives up.
    assert 29 <= seconds < 60, seconds


def test_a_body_that_stops_in_the_middle_is_resumed_after_the_bound(prefix, fault_server):
    cut = 40_000
    url = fault_server.serve("/f.bin", BODY, faults=[{"stall": (cut, SILENT)}])
    code, job, seconds = timed_run(prefix, url, size=len(BODY))
    assert (code, job.result, job.last_error, job.verdict) == (ACCEPTED, 0, 0, "accepted"), job
    assert prefix.unix(f"{dd.FOLDER}\\f.bin").read_bytes() == BODY
    first, second = fault_server.requests_for("/f.bin")
    assert (first.range, first.sent) == (None, cut)
    assert second.range == f"bytes={cut}-"
    assert 29 <= seconds < 60, seconds


def test_a_few_bytes_per_connection_end_after_a_bounded_number_of_reconnects(
        prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, cut_at=10)
    code, job, seconds = timed_run(prefix, url)
    assert (code, job.result, job.last_error, job.errors) == (FAILED, 5, dd.INTERNET_TIMEOUT,
                                                               [dd.INTERNET_TIMEOUT]), job
    requests = fault_server.requests_for("/f.bin")
    # The first connection, then 20 reconnects that each brought only 10 bytes.
    assert [r.range for r in requests] == [None] + [f"bytes={10 * n}-" for n in range(1, 21)]
    assert prefix.unix(f"{dd.FOLDER}\\f.bin.part").read_bytes() == BODY[:210]
    assert seconds < 30, seconds


DEVICES = ["NUL", "AUX", "CON", "COM1", "nul.exe", "NUL.cmd", "Lpt9.msi"]


def test_a_file_named_like_a_device_lands_under_a_safe_name(prefix, fault_server):
    jobs = [dd.job_args(fault_server.serve(f"/d/{name}", BODY), size=len(BODY))
            for name in DEVICES]
    code, reports = dd.run_batch(prefix, jobs, timeout=120)
    assert code == 0, reports
    for name, job in zip(DEVICES, reports):
        assert (job.result, job.verdict) == (0, "accepted"), (name, job)
        assert job.path == f"{dd.FOLDER}\\_{name}", job
        assert prefix.unix(job.path).read_bytes() == BODY, name
    assert [len(fault_server.requests_for(f"/d/{n}")) for n in DEVICES] == [1] * len(DEVICES)
    assert sorted(os.listdir(prefix.unix(dd.FOLDER))) == sorted(f"_{n}" for n in DEVICES)


def test_a_url_that_names_no_file_fails_before_the_request(prefix, fault_server):
    fault_server.serve("/dir/", BODY)
    urls = [fault_server.url("/dir/"), fault_server.url("/dir/?")]
    code, reports = dd.run_batch(prefix, [dd.job_args(url) for url in urls], timeout=120)
    assert code == FAILED
    for job in reports:
        assert (job.result, job.last_error, job.errors) == (5, INVALID_NAME, [INVALID_NAME]), job
    assert fault_server.requests == []
    folder = prefix.unix(dd.FOLDER)
    assert not folder.exists() or os.listdir(folder) == []


def test_a_redirect_loop_ends_after_ten_redirects(prefix, fault_server):
    url = fault_server.serve("/loop", BODY, status=302, headers={"Location": "/loop"})
    code, job, seconds = timed_run(prefix, url)
    assert (code, job.result, job.last_error, job.errors) == (FAILED, 5, REDIRECT_FAILED,
                                                               [REDIRECT_FAILED]), job
    assert len(fault_server.requests_for("/loop")) == 11
    assert seconds < 30, seconds


def test_a_redirect_from_https_to_http_is_not_followed(prefix, fault_server, test_ca,
                                                       trusted_ca):
    plain = fault_server.serve("/f.bin", BODY)
    with FaultServer(tls=(test_ca.chain_pem, test_ca.key_pem)) as secure:
        secure.serve("/f.bin", BODY, status=302, headers={"Location": plain})
        code, job, _ = timed_run(prefix, secure.url("/f.bin", login="alice:secret"))
        assert (code, job.result, job.last_error, job.errors) == (FAILED, 5, HTTPS_TO_HTTP,
                                                                   [HTTPS_TO_HTTP]), job
        assert [r.status for r in secure.requests] == [302]
    assert fault_server.requests == [], "nothing went over the plain connection"


def test_a_urls_password_goes_only_to_its_own_host_and_port(prefix, fault_server, display):
    login = ("alice", "secret")
    with FaultServer() as other_port:
        other_port.serve("/f.bin", BODY, auth=login)
        fault_server.serve("/f.bin", BODY, auth=login, status=302,
                           headers={"Location": fault_server.url("/g.bin")})
        fault_server.serve("/g.bin", BODY, auth=login, status=302,
                           headers={"Location": other_port.url("/f.bin")})
        fault_server.serve("/x.bin", BODY, auth=login, status=302,
                           headers={"Location": fault_server.url("/y.bin", host="localhost")})
        fault_server.serve("/y.bin", BODY, auth=login)
        driver = dd.start_batch(prefix, [
            dd.job_args(fault_server.url("/f.bin", login="alice:secret"), name="a?f.bin"),
            dd.job_args(fault_server.url("/x.bin", login="alice:secret"), name="b?f.bin"),
        ], env=display.env)
        # The other port, then the other host name, ask the user, who declines both times.
        answer_credentials(prefix, display, "127.0.0.1")
        driver.wait_until(lambda jobs: len(jobs) == 2, "the second job")
        answer_credentials(prefix, display, "localhost")
        code, jobs = driver.finish()
        assert code == FAILED
        assert [(j.result, j.last_error) for j in jobs] == [(5, dd.TRANSFER_AUTH_FAILED)] * 2
        # On its own server the password went along, also after a redirect there...
        assert fault_server.requests_for("/f.bin")[-1].credentials == login
        assert fault_server.requests_for("/g.bin")[-1].credentials == login
        assert fault_server.requests_for("/x.bin")[-1].credentials == login
        # ...and nowhere else.
        assert {r.credentials for r in other_port.requests} == {None}
        assert {r.credentials for r in fault_server.requests_for("/y.bin")} == {None}
