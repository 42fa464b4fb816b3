"""Download jobs of the chainer under Wine (download_driver.exe) against answers that are no file
(a redirect that is not followed, a status outside the table), a 416 without Content-Range to a
resumed request, a Location with a #fragment, and a server that trickles. Each ends with the
file or a clean failure that leaves no target.

The trickling server costs the minute over which the transfer's speed floor is measured: about
65 s."""
import os

import download_driver as dd
from download_driver import ACCEPTED, FAILED
from test_download_job import leave_part_file, local

BODY = os.urandom(100_000)


def test_answers_that_are_no_file_fail_and_203_is_the_file(prefix, fault_server):
    cases = [  # status, extra headers, the code of the failure (None: the file)
        (300, {}, dd.HTTP_REDIRECT_FAILED),
        (302, {}, dd.HTTP_REDIRECT_FAILED),  # no Location
        (305, {"Location": "http://127.0.0.1:9/"}, dd.HTTP_REDIRECT_FAILED),
        (399, {}, dd.HTTP_INVALID_SERVER_RESPONSE),
        (203, {}, None),
    ]
    args = []
    for status, headers, _ in cases:
        url = fault_server.serve(f"/s{status}/f.bin", BODY, status=status, status_body=True,
                                 headers=headers)
        args.append(dd.job_args(url, name=f"s{status}?f.bin"))
    code, jobs = dd.run_batch(prefix, args)
    assert len(jobs) == len(cases), jobs
    for (status, _, failure), job in zip(cases, jobs):
        target, part = local(prefix, "f.bin", f"{dd.FOLDER}\\s{status}")
        if failure is None:
            assert (job.result, job.verdict) == (0, "accepted"), (status, job)
            assert target.read_bytes() == BODY
            continue
        assert (job.result, job.last_error, job.errors) == (5, failure, [failure]), (status, job)
        assert not target.exists() and not part.exists(), status
    assert code == FAILED


def test_a_416_without_content_range_drops_the_part_file(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, faults=[{"status": 416}])
    leave_part_file(prefix, b"not the file" * 100)
    code, job = dd.run(prefix, url, size=len(BODY))
    assert (code, job.result, job.verdict) == (ACCEPTED, 0, "accepted"), job
    target, part = local(prefix)
    assert target.read_bytes() == BODY and not part.exists()
    assert [r.range for r in fault_server.requests_for("/f.bin")] == ["bytes=1200-", None]


def test_the_fragment_of_a_location_is_not_sent(prefix, fault_server):
    fault_server.serve("/f.bin", BODY)
    url = fault_server.serve("/moved", BODY, status=302, headers={"Location": "/f.bin#part"})
    code, job = dd.run(prefix, url, name="?f.bin")
    assert (code, job.result, job.verdict) == (ACCEPTED, 0, "accepted"), job
    assert [r.path for r in fault_server.requests] == ["/moved", "/f.bin"]
    assert local(prefix)[0].read_bytes() == BODY


def test_a_server_that_trickles_is_given_up_on(prefix, fault_server):
    url = fault_server.serve("/f.bin", BODY, rate=20)  # bytes a second, under the floor of 100
    code, job = dd.run(prefix, url, timeout=150)
    assert (code, job.result, job.last_error, job.errors) == (FAILED, 5, dd.INTERNET_TIMEOUT,
                                                               [dd.INTERNET_TIMEOUT]), job
    assert 60_000 <= job.ms < 90_000, job.ms
    target, part = local(prefix)
    assert not target.exists()
    assert 0 < part.stat().st_size < 6_000 and part.read_bytes() == BODY[:part.stat().st_size]
