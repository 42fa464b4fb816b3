"""The chainer's own windows under Xvfb, read while the real prereq.exe runs: the start-up window
during the preparation and the search, the basic-UI window with its status line and progress bar
while the passes run, Cancel, Escape and the close box, the end of the session, the reboot
question, and a basic-UI window that cannot be made."""
import functools
import os
import struct
import time

import pefile
import pytest

import nsis_setup
import wine
from chainer import DOWNLOADS, GENERAL, config, criteria
from nsis_setup import HKCU_KEY, setup_bytes
from msi import hold_installer_mutex
from shown import Watch, sequence
from waiting import wait_until

TITLE = "Prerequisite chainer Setup"
TEXT_LINE, STATUS, PROGRESS, CANCEL = 1001, 1034, 1035, 2
CONTEXT_KEY = "HKCU\\InterbootContext"
QUESTION = ("You must reboot your computer in order to continue the installation. Press Yes to "
            "restart now or press No to abort the installation and manually restart later.")
RT_DIALOG = 5


def screenshot(display, prefix, name):
    """The window with the title, cut out of the screen, into build/e2e (docs/ keeps copies)."""
    path = wine.E2E_STATE / f"{name}.png"
    display.screenshot_window(
        display.wait_window(TITLE if name != "reboot-question" else "Confirmation"), path)
    return path


def click(display, prefix, caption, place):
    out = prefix.wine("C:\\tools\\whereis.exe", caption, str(place))
    assert out.returncode == 0, f"no {place} on {caption!r}"
    x, y = map(int, out.stdout.split())
    display.xdotool("mousemove", x, y, "click", 1)


def focus(display, caption):
    display.xdotool("windowfocus", "--sync", display.wait_window(caption))


# The chainer runs with its basic UI here: the setups get that mode's command line.
remote = functools.partial(nsis_setup.remote, line="BasicUiCommandLine")


def local(package, name, **keys):
    return (name, {"SetupFile": nsis_setup.copy_setup(package, name, name),
                   "BasicUiCommandLine": "/S", **criteria((7, f"{HKCU_KEY}\\{name}")), **keys})


def basic_ui_dialogs(pictures):
    """The pictures of the basic-UI window, in order: the dialog with the progress bar."""
    return [d for _, dialogs in pictures for d in dialogs if PROGRESS in d.controls]


def test_neither_letter_shows_only_the_start_up_window(display, prefix, package):
    # A tree to search, so that "Searching for prerequisites..." shows for a while.
    tree = prefix.unix("C:\\tree")
    for a in range(60):
        for b in range(60):
            (tree / f"d{a}" / f"e{b}").mkdir(parents=True)
    package.write_config(config([("Deep", {"SetupFile": "x.exe",
                                           **criteria((0, "C:\\tree\\absent.dat?2"))})]))
    # While another installation runs the chainer waits, showing "Preparing...".
    holder = hold_installer_mutex(prefix, 5000)
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=120)
    watch.wait_for(lambda d: d.caption == TITLE and d.controls.get(TEXT_LINE, ("", ""))[1]
                   == "Preparing...")
    shot = screenshot(display, prefix, "preparing-window")
    assert run.result() == 0
    holder.wait(timeout=30)
    pictures = watch.stop()

    dialogs = [d for _, ds in pictures for d in ds]
    assert dialogs, "a window showed"
    for d in dialogs:
        assert d.caption == TITLE
        assert set(d.controls) == {TEXT_LINE}, "only the start-up window, never a progress bar"
    assert sequence(d.text(TEXT_LINE) for d in dialogs) == [
        "Preparing...", "Searching for prerequisites..."]
    assert pictures[-1][1] == [], "closed by the end of the run"
    log = package.log_messages()
    assert "Prerequisite selected for install:Deep" in log
    assert not any(m.startswith("Starting installing") for m in log)
    assert "After running prerequisites we have:  Reboot was required=false" in log
    assert shot.stat().st_size > 0


def step_of(status):
    """The step's own text of a status line, without what a download adds after ": "."""
    return status.split(": ", 1)[0]


def test_the_progress_window_shows_every_step_of_a_known_list(display, prefix, package,
                                                              fault_server):
    first, second = setup_bytes("First"), setup_bytes("Second")
    # Slow bodies, so that each step shows long enough to be seen.
    urls = [fault_server.serve(f"/{n}.exe", body=d, rate=len(d))
            for n, d in (("first", first), ("second", second))]
    package.write_config(config([
        remote("First", urls[0], first),
        remote("Second", urls[1], second),
        local(package, "Local"),
    ], options="b", general=GENERAL))
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=120)
    watch.wait_for(lambda d: PROGRESS in d.controls
                   and d.text(STATUS).startswith("Downloading Second: "))
    time.sleep(0.3)
    screenshot(display, prefix, "basic-ui-window")
    assert run.result() == 0
    pictures = watch.stop()

    shown = basic_ui_dialogs(pictures)
    assert {d.caption for d in shown} == {TITLE}
    # Each step with the bar as it stood under it: 1000 units a step, and a download's bytes
    # move the bar within its own step (the two controls are read one after the other, so a
    # picture may catch one already changed and the other not yet).
    steps = {}
    for d in shown:
        steps.setdefault(step_of(d.text(STATUS)), []).append(d.progress(PROGRESS))
    steps.pop("Preparing...", None)  # a few milliseconds before the first step
    assert list(steps) == ["Downloading First", "Downloading Second", "Installing First",
                           "Installing Second", "Installing Local"]
    for name, (low, high) in (("Downloading First", (1000, 2000)),
                              ("Downloading Second", (2000, 3000))):
        positions = [pos for _, _, pos in steps[name]]
        assert all(low - 1000 <= p <= high for p in positions), (name, positions)
        assert positions == sorted(positions), "the bar never goes back"
    # Two downloads and their launches, one setup from the package, and one more: 6 steps, of
    # which 5 run.
    for name, end in (("Installing First", 3000), ("Installing Second", 4000),
                      ("Installing Local", 5000)):
        assert steps[name][-1] == (0, 6000, end), name
    for _, dialogs in pictures:
        assert len(dialogs) <= 1, "the start-up window is closed before the progress window"
    for value in ("First", "Second", "Local"):
        assert prefix.reg_query(HKCU_KEY, value) == "1"
    assert "Starting installing prerequisites in basic UI mode." in package.log_messages()


def kib(text):
    """The amount of "12.3 KB", "1.5 MB" or "532 bytes", in KiB."""
    number, unit = text.split(" ")
    return float(number) * {"bytes": 1 / 1024, "byte": 1 / 1024, "KB": 1, "MB": 1024}[unit]


def test_a_download_shows_its_bytes_from_the_part_file_on(display, prefix, package,
                                                          fault_server):
    data = setup_bytes("Big")
    url = fault_server.serve("/big.exe", body=data, rate=len(data) // 6)
    on_disk = len(data) // 3
    part = prefix.unix(f"{DOWNLOADS}\\big.exe.part")
    part.parent.mkdir(parents=True, exist_ok=True)
    part.write_bytes(data[:on_disk])
    package.write_config(config([remote("Big", url, data, line="BasicUiCommandLine")],
                                options="b", general=GENERAL))
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=120)
    assert run.result() == 0
    pictures = watch.stop()

    assert [r.range for r in fault_server.requests_for("/big.exe")] == [f"bytes={on_disk}-"]
    shown = basic_ui_dialogs(pictures)
    during = [(d.text(STATUS), d.progress(PROGRESS)) for d in shown
              if d.text(STATUS).startswith("Downloading Big: ")]
    counts = sequence(text.split(": ", 1)[1].split(" of ")[0].split(" (")[0]
                      for text, _ in during)
    assert len(set(counts)) >= 3, counts
    # Never less than what was on disk, and the whole file's size beside it.
    assert min(kib(c) for c in counts) >= on_disk // 1024 - 0.1, counts
    total = f"{len(data) // 1024}.{(len(data) % 1024) * 10 // 1024} KB"
    assert all(f" of {total}" in text for text, _ in during), during[:3]
    # One download and its launch, and one more: 3 steps of 1000. The bar starts at the part
    # file's share of the download's step and rises within it.
    positions = [pos for text, (low, high, pos) in during if (low, high) == (0, 3000)]
    assert positions == sorted(positions)
    assert 1000 + 1000 * on_disk // len(data) - 5 <= positions[0] <= 2000
    assert len(set(positions)) >= 3
    # The steps end where they always did: the launch's step, one short of the end.
    assert step_of(shown[-1].text(STATUS)) == "Installing Big"
    assert shown[-1].progress(PROGRESS) == (0, 3000, 2000)
    # The log is as it always was: no byte counts in it.
    assert not any("KB" in m for m in package.log_messages())


@pytest.mark.parametrize("how", ["button", "escape", "return", "close box"])
def test_cancel_during_a_slow_download_stops_the_pass_and_keeps_the_part_file(
        display, prefix, package, fault_server, how):
    body = os.urandom(400_000)
    url = fault_server.serve("/slow.bin", body=body, rate=20_000)
    later = setup_bytes("Later")
    # Cancel gives 1 while a mandatory prerequisite is missing, 0 otherwise: the ways of
    # cancelling share the two cases.
    mandatory = how != "escape"
    package.write_config(config([
        ("Slow", {"Url": url, "BasicUiCommandLine": "/S", "Options": "m" if mandatory else "",
                  **criteria((7, f"{HKCU_KEY}\\Slow"))}),
        local(package, "Later"),
    ], options="b", general=GENERAL))
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=120)
    watch.wait_for(lambda d: PROGRESS in d.controls
                   and step_of(d.text(STATUS)) == "Downloading Slow")
    wait_until(lambda: any(r.sent > 40_000 for r in fault_server.requests_for("/slow.bin")), 30,
               "the download did not start")
    if how == "button":
        click(display, prefix, TITLE, CANCEL)
    elif how in ("escape", "return"):
        # The keyboard alone: Escape cancels, and Return presses Cancel, where the focus starts.
        focus(display, TITLE)
        display.xdotool("key", "Escape" if how == "escape" else "Return")
    else:
        click(display, prefix, TITLE, "close")
    cancelled = time.monotonic()
    assert run.result() == (1 if mandatory else 0)
    assert time.monotonic() - cancelled < 10, "the download stopped long before its end"
    pictures = watch.stop()

    log = package.log_messages()
    assert log.count("Download was canceled.") == 1
    assert "Installing prerequisites was canceled." in log
    assert not any(m.startswith("Launching file:") for m in log), "no setup after a cancel"
    assert prefix.reg_query(HKCU_KEY, "Later") is None
    part = prefix.unix(f"{DOWNLOADS}\\slow.bin.part")
    assert part.exists(), "the part file stays for a later run"
    assert 0 < part.stat().st_size < len(body)
    assert step_of(basic_ui_dialogs(pictures)[-1].text(STATUS)) == "Downloading Slow"


def test_the_end_of_the_session_stops_the_launches_and_keeps_the_context(
        display, prefix, package, fault_server):
    data = setup_bytes("Late")
    url = fault_server.serve("/late.exe", body=data, rate=len(data) // 3)
    package.write_config(config([remote("Late", url, data, RetValPropName="LATE")],
                                options="b", general=GENERAL))
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=120)
    watch.wait_for(lambda d: PROGRESS in d.controls
                   and step_of(d.text(STATUS)) == "Downloading Late")
    # What Windows sends when the user's session ends (WM_ENDSESSION, ending).
    answer = prefix.wine("C:\\tools\\dialogtext.exe", TITLE, "--send", "22", "1", "0")
    assert answer.returncode == 0
    code = run.result()
    watch.stop()
    log = package.log_messages()
    assert "Downloaded file was accepted." in log, "the download itself goes on"
    assert not any(m.startswith("Launching file:") for m in log), "no launch once it ends"
    assert code == -1
    assert "After running prerequisites we have:  Reboot was required=false" in log
    assert prefix.reg_query(HKCU_KEY, "Late") is None


def reboot_list(package):
    return config([
        local(package, "First", Options="r", RetValPropName="FIRST"),
        local(package, "Second"),
    ], options="b", general=GENERAL)


def show_question(display, prefix, package):
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=120)
    question = watch.wait_for(lambda d: d.caption == "Confirmation")
    assert QUESTION in [text for _, text in question.controls.values()]
    assert [d for _, ds in watch.pictures() for d in ds if PROGRESS in d.controls], \
        "asked while the progress window shows"
    return watch, run


def test_the_reboot_question_answered_no(display, prefix, package):
    package.write_config(reboot_list(package))
    watch, run = show_question(display, prefix, package)
    screenshot(display, prefix, "reboot-question")
    focus(display, "Confirmation")
    display.xdotool("key", "n")
    assert run.result() == 0
    watch.stop()
    log = package.log_messages()
    assert "Rebooting machine..." in log
    assert "After running prerequisites we have:  Reboot was required=true" in log
    assert "  Reboot was refused=true" in log
    assert not any(m.startswith("  Reboot in Progress=") for m in log)
    assert prefix.reg_query(HKCU_KEY, "First") == "1"
    assert prefix.reg_query(HKCU_KEY, "Second") is None, "later setups are not launched"
    assert not prefix.reg_key_exists(CONTEXT_KEY), "nothing to resume: the key is deleted"


def test_the_reboot_question_answered_yes_restarts_windows(display, prefix, package):
    # Wine runs the Run entries of the user after its restart: this one leaves a mark.
    prefix.reg_add("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Mark",
                   data="C:\\tools\\exitwith.exe 0 C:\\tools\\restarted.txt")
    package.write_config(reboot_list(package))
    watch, run = show_question(display, prefix, package)
    focus(display, "Confirmation")
    display.xdotool("key", "y")
    mark = prefix.unix("C:\\tools\\restarted.txt")
    wait_until(mark.exists, 60, "Windows did not restart", every=0.2)
    run.process.wait(timeout=60)  # the restart ended every program of the prefix
    watch.process.wait(timeout=60)
    assert prefix.reg_query(HKCU_KEY, "First") == "1"
    assert prefix.reg_query(HKCU_KEY, "Second") is None
    assert prefix.reg_key_exists(CONTEXT_KEY), "kept for the run after the restart"


def without_dialog(source, target, dialog_id):
    """A copy of the exe whose dialog resource dialog_id is renumbered, so that it is missing."""
    data = bytearray(source.read_bytes())
    pe = pefile.PE(data=bytes(data))
    offsets = [item.struct.get_file_offset()
               for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries if entry.id == RT_DIALOG
               for item in entry.directory.entries if item.id == dialog_id]
    pe.close()
    assert len(offsets) == 1
    # One more keeps the entries in the order the loader's search needs (no dialog has it).
    struct.pack_into("<I", data, offsets[0], dialog_id + 1)
    target.write_bytes(bytes(data))


@pytest.mark.parametrize("damaged, shown, mandatory, expected", [
    (True, True, "m", 1),     # the exe lacks its window: a mandatory one is still missing
    (True, True, "", 0),      # nothing mandatory was missing
    (False, False, "m", 1),   # no display to show it on
])
def test_a_progress_window_that_cannot_be_made_reports_what_is_missing(
        display, prefix, package, damaged, shown, mandatory, expected):
    if damaged:
        without_dialog(wine.PRODUCT, prefix.unix(package.exe), 216)
    package.write_config(config([local(package, "Needed", Options=mandatory)], options="b",
                                general=GENERAL))
    code = prefix.run(package.exe, env=display.env if shown else None)
    assert code == expected
    log = package.log_messages()
    assert "Starting installing prerequisites in basic UI mode." in log
    assert not any(m.startswith("Launching file:") for m in log), "nothing ran"
    assert prefix.reg_query(HKCU_KEY, "Needed") is None
    assert "After running prerequisites we have:  Reboot was required=false" in log
