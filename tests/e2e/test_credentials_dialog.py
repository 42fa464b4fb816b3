"""The real credentials dialog under Xvfb, shown by the run's credentials provider through
ask_credentials.exe and driven with xdotool: Ok with and without "Remember my credentials",
Cancel and Escape, and resizing by the size grip."""
import time

import wine
from credentials_dialog import CANCEL, GRIP, LABEL, OK, PASSWORD, PROMPT, REMEMBER, USER, title
from waiting import wait_until

AREA = "Secure area"
SCREENSHOT = wine.E2E_STATE / "credentials-dialog.png"


class Driver:
    """ask_credentials.exe asking for each request in turn; its answers and the open
    dialog's layout are read from the files it writes."""

    def __init__(self, prefix, display, *requests):
        self.display = display
        self.answers_file = prefix.unix("C:\\tools\\answers.txt")
        self.layout_file = prefix.unix("C:\\tools\\layout.txt")
        self.process = prefix.start("C:\\tools\\ask_credentials.exe", "C:\\tools\\answers.txt",
                                    "C:\\tools\\layout.txt", *requests, env=display.env)

    def answers(self):
        if not self.answers_file.exists():
            return []
        return [line.split("\t") for line in self.answers_file.read_text().splitlines()]

    def wait_answers(self, count, timeout=30):
        wait_until(lambda: len(self.answers()) >= count or self.process.poll() is not None,
                   timeout, lambda: f"only {self.answers()}")
        answers = self.answers()
        assert len(answers) >= count, answers
        return answers

    def layout(self):
        """{"origin": (x, y), "client": (w, h), id: ((l, t, r, b), visible)}, or None."""
        text = self.layout_file.read_text() if self.layout_file.exists() else ""
        layout = {}
        for line in text.splitlines():
            kind, *values = line.split()
            numbers = list(map(int, values))
            if kind in ("origin", "client"):
                layout[kind] = tuple(numbers)
            elif kind == "item":
                layout[numbers[0]] = (tuple(numbers[1:5]), numbers[5])
        return layout if "client" in layout else None

    def wait_layout(self, accept=lambda layout: True, timeout=30):
        def reached():
            layout = self.layout()
            return layout if layout and accept(layout) else None
        return wait_until(reached, timeout, lambda: f"layout not reached, last {self.layout()}")

    def settled_layout(self, other_than, timeout=30):
        """The first layout other than this one that stays the same for half a second."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            layout = self.wait_layout(lambda layout: layout != other_than, timeout)
            if layout == last:
                return layout
            assert time.monotonic() < deadline, f"layout never settled, last {layout}"
            last = layout
            time.sleep(0.5)

    def screen_point(self, layout, item):
        (left, top, right, bottom), _ = layout[item]
        x, y = layout["origin"]
        return x + (left + right) // 2, y + (top + bottom) // 2

    def show(self, host, other_than=()):
        """Waits for the dialog asking for host and gives it the keyboard."""
        window = self.display.wait_window(title(host), other_than)
        self.wait_layout()
        self.display.xdotool("windowfocus", "--sync", window)
        return window

    def type_credentials(self, user, password):
        # The user name has the focus when the dialog opens.
        self.display.xdotool("type", "--delay", 30, user)
        self.display.xdotool("key", "Tab")
        self.display.xdotool("type", "--delay", 30, password)

    def finish(self):
        assert self.process.wait(timeout=60) == 0


def test_ok_without_remember_asks_every_time_and_cancel_declines(display, prefix):
    driver = Driver(prefix, display, *[f"files.test:80:{AREA}"] * 3)
    first = driver.show("files.test")
    driver.type_credentials("alice", "pw-1")
    display.xdotool("key", "Return")
    assert driver.wait_answers(1) == [["ok", "alice", "pw-1", "once"]]

    second = driver.show("files.test", other_than=[first])
    driver.type_credentials("bob", "pw-2")
    display.xdotool("key", "Return")
    assert driver.wait_answers(2)[1] == ["ok", "bob", "pw-2", "once"], "asked again"

    driver.show("files.test", other_than=[first, second])
    driver.type_credentials("carol", "pw-3")
    layout = driver.layout()
    display.xdotool("mousemove", *driver.screen_point(layout, CANCEL), "click", 1)
    assert driver.wait_answers(3)[2] == ["declined"], "the Cancel button"
    driver.finish()


def test_remembered_credentials_answer_the_same_place_only(display, prefix):
    driver = Driver(prefix, display, f"files.test:80:{AREA}", f"FILES.TEST:80:{AREA}",
                    f"other.test:80:{AREA}", f"files.test:80:{AREA}:proxy")
    first = driver.show("files.test")
    driver.type_credentials("alice", "s3cret")
    display.xdotool("key", "Tab", "space")  # "Remember my credentials"
    driver.wait_layout()
    time.sleep(0.5)  # the check mark painted
    display.screenshot_window(first, SCREENSHOT)
    assert SCREENSHOT.stat().st_size > 1000
    display.xdotool("key", "Return")
    assert driver.wait_answers(2) == [["ok", "alice", "s3cret", "remember"],
                                      ["ok", "alice", "s3cret", "remembered"]]

    driver.show("other.test")
    display.xdotool("key", "Escape")
    assert driver.wait_answers(3)[2] == ["declined"], "another host asks again"
    driver.show("files.test", other_than=[first])
    display.xdotool("key", "Escape")
    assert driver.wait_answers(4)[3] == ["declined"], "the same host as a proxy asks again"
    driver.finish()


def test_controls_follow_the_size_grip(display, prefix):
    driver = Driver(prefix, display, f"files.test:80:{AREA}")
    driver.show("files.test")
    before = driver.wait_layout()
    assert before[GRIP][1] == 1, "a visible size grip"
    grip = driver.screen_point(before, GRIP)

    def drag(dx, dy):
        display.xdotool("mousemove", *grip, "mousedown", 1, "sleep", 0.2,
                        "mousemove", grip[0] + dx // 2, grip[1] + dy // 2, "sleep", 0.2,
                        "mousemove", grip[0] + dx, grip[1] + dy, "sleep", 0.2, "mouseup", 1)

    drag(150, 80)
    after = driver.settled_layout(before)
    dx = after["client"][0] - before["client"][0]
    dy = after["client"][1] - before["client"][1]
    assert (dx, dy) == (150, 80)
    for item in (PROMPT, USER, PASSWORD, REMEMBER):
        (l, t, r, b), _ = before[item]
        assert after[item][0] == (l, t, r + dx, b), f"{item} stretches with the right edge"
    for item in (OK, CANCEL, GRIP):
        (l, t, r, b), _ = before[item]
        assert after[item][0] == (l + dx, t + dy, r + dx, b + dy), f"{item} follows the corner"
    assert after[LABEL] == before[LABEL], "the labels stay"

    grip = driver.screen_point(after, GRIP)
    drag(-400, -300)
    smallest = driver.settled_layout(after)
    assert smallest["client"] == before["client"], "never smaller than at its creation"
    assert smallest[OK] == before[OK]

    driver.type_credentials("dave", "pw")
    display.xdotool("key", "Return")
    assert driver.wait_answers(1) == [["ok", "dave", "pw", "once"]]
    driver.finish()
