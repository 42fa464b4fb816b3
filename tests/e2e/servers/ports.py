"""Ports chosen at run time (several test runs share this machine), and the server programs."""
import os
import random
import shutil
import socket


def program(name):
    """The path of a server program, looked for in the sbin folders too (not on every PATH)."""
    return shutil.which(name, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")


def free_port():
    """A port that was free a moment ago, for servers that cannot bind port 0 themselves."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port_range(count, low=20000, high=60000, tries=50):
    """`count` consecutive ports that are all free now, at a random place in [low, high)."""
    for _ in range(tries):
        base = random.randrange(low, high - count)
        held = []
        try:
            for port in range(base, base + count):
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                held.append(s)
                s.bind(("127.0.0.1", port))
            return list(range(base, base + count))
        except OSError:
            continue
        finally:
            for s in held:
                s.close()
    raise RuntimeError(f"no {count} free consecutive ports found")
