"""The fault matrix: 100 download jobs of a 5 MB file, each connection cut (FIN) or reset (RST,
with or without a pause before it) once at a random offset. Every job must end with the file
byte for byte, or with a clean failure: an error reported, nothing at the target, and a part
file that holds only the file's first bytes. A wrong file is never accepted.

The offsets come from a seed, printed with every result; PREREQ_FAULT_SEED repeats a run. The
jobs run in batches inside one driver process each, so that Wine starts four times, not 100."""
import hashlib
import os
import random

import pytest

import download_driver as dd
import wine

SIZE = 5 * 1024 * 1024
JOBS = 100
BATCHES = 4
# New for every test run, the same in every worker of one.
SEED = int(os.environ.get("PREREQ_FAULT_SEED") or int(wine.run_id()[:8], 16))
BODY = random.Random(SEED).randbytes(SIZE)
MD5 = hashlib.md5(BODY).hexdigest()


def faults(batch):
    """(job number, the fault of its first answer) for the jobs of one batch."""
    rng = random.Random(f"{SEED}/{batch}")
    out = []
    for k in range(batch, JOBS, BATCHES):
        fault = {"cut_at": rng.randrange(SIZE), "cut": rng.choice(["close", "reset"])}
        # A pause makes the reset come while the client waits; without one, bytes the client
        # had not read yet may be lost with the connection.
        if fault["cut"] == "reset" and rng.random() < 0.5:
            fault["stall"] = (fault["cut_at"], 0.2)
        out.append((k, fault))
    return out


def check(prefix, server, k, fault, job):
    """What is wrong with job k, or None."""
    target = prefix.unix(f"{dd.FOLDER}\\m\\{k:03}.bin")
    part = target.with_name(target.name + ".part")
    requests = server.requests_for(f"/m/{k:03}.bin")
    first = requests[0]
    if first.range is not None or first.sent != fault["cut_at"]:
        return f"first request {first}"
    # Every later request asks for what the part file held, never beyond what was sent.
    for r in requests[1:]:
        if r.range is not None and not (r.range.startswith("bytes=") and
                                        int(r.range[6:-1]) <= first.sent):
            return f"asked for {r.range} after {first.sent} bytes"
    if job.verdict == "accepted":
        if target.read_bytes() != BODY:
            return "accepted a wrong file"
        if part.exists():
            return "a part file stayed"
        return None
    if job.verdict == "rejected":
        return "the transfer reported a wrong file as done"
    if fault["cut"] == "close":
        return f"a closed connection was not resumed: {job}"
    if not job.errors or job.last_error == 0 or target.exists():
        return f"an unclean failure {job}"
    if part.exists() and BODY[:part.stat().st_size] != part.read_bytes():
        return "the part file holds other bytes"
    return None


@pytest.mark.parametrize("batch", range(BATCHES))
def test_cut_and_reset_downloads_end_whole_or_fail_cleanly(prefix, fault_server, batch):
    jobs = faults(batch)
    args = []
    for k, fault in jobs:
        url = fault_server.serve(f"/m/{k:03}.bin", BODY, faults=[fault])
        args.append(dd.job_args(url, name=f"m?{k:03}.bin", size=SIZE, md5=MD5))
    code, reports = dd.run_batch(prefix, args, timeout=600)
    assert len(reports) == len(jobs), f"seed {SEED}: {len(reports)} reports, {code}"
    problems = [(k, fault, problem) for (k, fault), job in zip(jobs, reports)
                if (problem := check(prefix, fault_server, k, fault, job)) is not None]
    assert problems == [], f"PREREQ_FAULT_SEED={SEED}"
    # A reset before the answer's head was read fails the open itself (12030 under Wine): a
    # clean failure, since only a connection that cannot be made is tried again.
    failed = [(k, job.last_error, fault) for (k, fault), job in zip(jobs, reports)
              if job.verdict != "accepted"]
    print(f"seed {SEED}: {len(jobs) - len(failed)} of {len(jobs)} whole; failed {failed}")
    assert code == (0 if not failed else dd.FAILED)
