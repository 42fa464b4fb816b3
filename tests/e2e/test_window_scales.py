"""The chainer's windows at 100 %, 150 % and 200 % (Wine's LogPixels 96, 144 and 192), driven by
the keyboard alone: the start-up window, the credentials dialog of a download, the progress
window with the download's bytes, and the restart question, whose Return answers No. Each is
photographed into build/e2e/<window>-<dpi>.png (docs/ keeps copies)."""
import pytest

import credentials_dialog as cd
import nsis_setup
import wine
from chainer import GENERAL, config, criteria
from msi import hold_installer_mutex
from nsis_setup import HKCU_KEY, setup_bytes
from shown import Watch
from test_windows import PROGRESS, STATUS, TITLE, focus, local

FONTS_KEY = "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"
DESKTOP_KEY = "HKCU\\Control Panel\\Desktop"


def shoot(display, caption, name, dpi):
    path = wine.E2E_STATE / f"{name}-{dpi}.png"
    xid = display.wait_window(caption)
    display.screenshot_window(xid, path)
    geometry = dict(line.split("=") for line in
                    display.xdotool("getwindowgeometry", "--shell", xid).split())
    return int(geometry["WIDTH"]), int(geometry["HEIGHT"])


@pytest.mark.parametrize("dpi", [96, 144, 192])
def test_every_window_at_every_scale_by_keys_alone(display, prefix, package, fault_server, dpi):
    for key in (FONTS_KEY, DESKTOP_KEY):
        prefix.reg_add(key, "LogPixels", kind="REG_DWORD", data=dpi)
    prefix.wine("wineboot", "-s")  # the new DPI holds for programs started from now on
    data = setup_bytes("Remote")
    url = fault_server.serve("/remote.exe", body=data, rate=len(data) // 4,
                             auth=("alice", "secret"))
    package.write_config(config([
        nsis_setup.remote("Remote", url, data, line="BasicUiCommandLine"),
        local(package, "First", Options="r"),
        local(package, "Second"),
    ], options="b", general=GENERAL))
    holder = hold_installer_mutex(prefix, 4000)
    watch = Watch(prefix, display)
    run = prefix.start_run(package.exe, env=display.env, timeout=180)
    sizes = {"preparing-window": shoot(display, TITLE, "preparing-window", dpi)}
    holder.wait(timeout=30)

    host = cd.title("127.0.0.1")
    sizes["credentials-dialog"] = shoot(display, host, "credentials-dialog", dpi)
    focus(display, host)
    # The focus starts in the user name; Tab goes on to the password; Return is Ok.
    display.xdotool("type", "--delay", 30, "alice")
    display.xdotool("key", "Tab")
    display.xdotool("type", "--delay", 30, "secret")
    display.xdotool("key", "Return")

    watch.wait_for(lambda d: PROGRESS in d.controls
                   and d.text(STATUS).startswith("Downloading Remote: "))
    sizes["basic-ui-window"] = shoot(display, TITLE, "basic-ui-window", dpi)

    watch.wait_for(lambda d: d.caption == "Confirmation")
    sizes["reboot-question"] = shoot(display, "Confirmation", "reboot-question", dpi)
    focus(display, "Confirmation")
    display.xdotool("key", "Return")  # by habit: No, the default button
    assert run.result() == 0
    watch.stop()

    log = package.log_messages()
    assert "Downloaded file was accepted." in log
    assert "  Reboot was refused=true" in log
    assert prefix.reg_query(HKCU_KEY, "First") == "1"
    assert prefix.reg_query(HKCU_KEY, "Second") is None
    # Laid out in dialog units, every dialog grows with the scale: at 96 DPI a dialog unit
    # across is about 1.5 pixels of "MS Shell Dlg" 8 (the frame adds a few).
    for name, units in (("preparing-window", 190), ("credentials-dialog", 259),
                        ("basic-ui-window", 278)):
        per_unit = sizes[name][0] / units / (dpi / 96)
        assert 1.2 <= per_unit <= 2.0, (name, dpi, sizes[name])
    # The question is the system's box: it follows the text, and grows too.
    assert sizes["reboot-question"][1] >= 90 * dpi / 96, sizes
