"""An X display of its own for a test that shows windows: Xvfb on a free display number, driven
with xdotool and photographed with ImageMagick's import.

    def test_x(prefix, display):
        proc = prefix.start("C:\\tools\\x.exe", env=display.env)
        xid = display.wait_window("Caption")
        display.xdotool("key", "Return")
"""
import os
import re
import subprocess
import time

import pytest

XDOTOOL_TIMEOUT = 30
# A window comes after Wine has started the program, which a busy machine can take long for.
WINDOW_TIMEOUT = 90


class Display:
    def __init__(self):
        read, write = os.pipe()
        # -displayfd picks a free display number and writes it once the server is ready.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as ready:
            number = ready.readline().strip()
        if not number.isdigit():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = {"DISPLAY": self.name}

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()

    def run(self, *args, timeout=XDOTOOL_TIMEOUT):
        return subprocess.run(list(args), env={**os.environ, **self.env}, check=True,
                              timeout=timeout, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE).stdout.decode()

    def xdotool(self, *args, timeout=XDOTOOL_TIMEOUT):
        return self.run("xdotool", *map(str, args), timeout=timeout)

    def windows(self, title):
        """The X windows shown with exactly this title."""
        try:
            out = self.xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$")
        except subprocess.CalledProcessError:
            return []  # xdotool fails when nothing matches
        return [int(w) for w in out.split()]

    def shown_titles(self):
        """The titles of every window shown, for the report of a window that did not come."""
        try:
            out = self.xdotool("search", "--onlyvisible", "--name", "")
        except subprocess.CalledProcessError:
            return []
        titles = []
        for window in out.split():
            try:
                name = self.xdotool("getwindowname", window).strip()
            except subprocess.CalledProcessError:
                continue  # gone meanwhile
            if name:
                titles.append(name)
        return titles

    def wait_window(self, title, other_than=(), timeout=WINDOW_TIMEOUT):
        """A window with this title that is not one of other_than, once it is shown."""
        deadline = time.monotonic() + timeout
        while True:
            found = [w for w in self.windows(title) if w not in other_than]
            if found:
                return found[0]
            if time.monotonic() > deadline:
                raise TimeoutError(f"no window {title!r} within {timeout} s; "
                                   f"shown: {self.shown_titles()}")
            time.sleep(0.1)

    def screenshot_window(self, xid, path):
        """The X window, cut out of the screen, as a PNG file."""
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", xid).split())
        self.screenshot(path, crop=tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))

    def screenshot(self, path, crop=None):
        """The whole screen, or crop = (left, top, width, height), as a PNG file."""
        args = ["import", "-window", "root"]
        if crop:
            left, top, width, height = crop
            args += ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
        self.run(*args, str(path))


@pytest.fixture
def display():
    d = Display()
    yield d
    d.close()
