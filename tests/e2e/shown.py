"""What the chainer's windows show, read while it runs: watchwindows.exe records every change of
the dialogs on the desktop (caption, each control's text, a progress bar's range and position),
while the chainer runs in the background (WinePrefix.start_run)."""
import re
import uuid

from waiting import wait_until

DIALOG = re.compile(r"\{(.*?)\}((?: \[-?\d+:[^:\]]*:[^\]]*\])*)")
CONTROL = re.compile(r"\[(-?\d+):([^:\]]*):([^\]]*)\]")
WATCH_LIMIT_MS = 180000


class Dialog:
    """One dialog of a picture: its caption and {control id: (class, text)}."""

    def __init__(self, caption, controls):
        self.caption = caption
        self.controls = controls

    def text(self, item):
        return self.controls[item][1]

    def progress(self, item):
        """(low, high, position) of a progress bar."""
        span, pos = self.controls[item][1].split(":")
        low, high = span.split("-")
        return int(low), int(high), int(pos)

    def __repr__(self):
        return f"Dialog({self.caption!r}, {self.controls!r})"


def parse(picture):
    """The dialogs of one recorded picture ("-": none)."""
    if picture == "-":
        return []
    return [Dialog(m.group(1), {int(i): (kind, text) for i, kind, text in
                                CONTROL.findall(m.group(2))})
            for m in DIALOG.finditer(picture)]


class Watch:
    """watchwindows.exe in the prefix, on the test's display, until stop()."""

    def __init__(self, prefix, display):
        name = f"watch-{uuid.uuid4().hex[:8]}.txt"
        self.file = prefix.unix(f"C:\\tools\\{name}")
        self.process = prefix.start("C:\\tools\\watchwindows.exe", f"C:\\tools\\{name}",
                                    str(WATCH_LIMIT_MS), env=display.env)
        wait_until(lambda: self.ready() or self.process.poll() is not None, 60,
                   "watchwindows.exe did not start", every=0.05)
        assert self.ready(), "watchwindows.exe ended early"

    def ready(self):
        return self.file.exists() and self.file.read_text().startswith("ready")

    def pictures(self):
        """[(ms, [Dialog, ...]), ...] in the order they showed."""
        out = []
        for line in self.file.read_text(encoding="utf-8").splitlines()[1:]:
            ms, _, picture = line.partition("\t")
            out.append((int(ms), parse(picture)))
        return out

    def wait_for(self, accept, timeout=60):
        """The first dialog that accept(dialog) takes, once it has shown."""
        def shown():
            return next((d for _, dialogs in self.pictures() for d in dialogs if accept(d)), None)
        return wait_until(shown, timeout, lambda: f"not shown in {self.pictures()}", every=0.05)

    def stop(self):
        self.file.with_name(self.file.name + ".stop").touch()
        self.process.wait(timeout=30)
        return self.pictures()


def sequence(values):
    """The values without repeats next to each other."""
    out = []
    for v in values:
        if not out or out[-1] != v:
            out.append(v)
    return out
