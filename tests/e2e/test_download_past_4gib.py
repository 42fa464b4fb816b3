"""Files past 4 GiB under Wine, kept sparse on disk: a part file of 4 GiB + 1,000 bytes resumed
from its real end with a 64-bit Range line, and an MD5 that covers every byte of a file of
4 GiB + 34 bytes, not the first 34 that the low 32 bits of its size name."""
import hashlib
import os

import download_driver as dd
from servers.fault import SparseBody

GIB4 = 2**32
TAIL = os.urandom(300_000)


def sparse(path, size, pieces):
    """A sparse file of `size` bytes holding `pieces` ({offset: bytes}), zeros elsewhere."""
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, "wb") as f:
        for offset, data in pieces.items():
            f.seek(offset)
            f.write(data)
        f.truncate(size)


def local(prefix):
    target = prefix.unix(f"{dd.FOLDER}\\f.bin")
    return target, target.with_name("f.bin.part")


def test_a_part_file_past_4_gib_is_resumed_from_its_real_end(prefix, fault_server):
    size = GIB4 + len(TAIL)
    url = fault_server.serve("/f.bin", SparseBody(size, {GIB4: TAIL}))
    target, part = local(prefix)
    sparse(part, GIB4 + 1000, {GIB4: TAIL[:1000]})
    # ExactSize names the low 32 bits of the size: a check, never a bound below the file's end.
    code, job = dd.run(prefix, url, size=size % GIB4, timeout=120)
    assert (code, job.result, job.last_error, job.verdict) == (dd.ACCEPTED, 0, 0, "accepted"), job
    (request,) = fault_server.requests
    assert (request.range, request.status, request.sent) == (
        f"bytes={GIB4 + 1000}-", 206, len(TAIL) - 1000)
    assert (job.begin, job.offset, job.received) == ([size], GIB4 + 1000, size)
    assert target.stat().st_size == size and not part.exists()
    with open(target, "rb") as f:
        f.seek(GIB4)
        assert f.read() == TAIL


def test_md5_covers_every_byte_of_a_file_past_4_gib(prefix, fault_server):
    head = os.urandom(34)
    size = GIB4 + len(head)
    url = fault_server.serve("/f.bin", SparseBody(size, {0: head}))
    target, part = local(prefix)
    sparse(part, size, {0: head})  # the whole file: the server has nothing more to send
    code, job = dd.run(prefix, url, size=len(head), md5=hashlib.md5(head).hexdigest(),
                       timeout=240)
    assert [(r.range, r.status) for r in fault_server.requests] == [(f"bytes={size}-", 416)]
    # The size check passes on the low 32 bits; the digest of all 4 GiB + 34 bytes differs.
    assert (code, job.result, job.verdict) == (dd.REJECTED, 0, "rejected"), job

