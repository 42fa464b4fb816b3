"""Waiting for something that another process brings about, within a limit."""
import time


def wait_until(condition, seconds, what, every=0.1):
    """What condition() returns once it holds; fails after seconds with what (a text, or a
    function that gives it at the time of the failure)."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        assert time.monotonic() < deadline, \
            f"not within {seconds} s: {what() if callable(what) else what}"
        time.sleep(every)
