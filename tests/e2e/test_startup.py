"""Start-up of the real prereq.exe: finding its configuration, the installer wait, the result."""
import pytest

import wine
from msi import hold_installer_mutex

CONTEXT_KEY = "HKCU\\InterbootContext"
EMPTY_RUN = "[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n"


def preload_context(prefix):
    prefix.reg_add(CONTEXT_KEY, "Code", "REG_SZ", "3010")
    assert prefix.reg_key_exists(CONTEXT_KEY)


def test_without_configuration_nothing_happens(prefix, package):
    preload_context(prefix)
    before = prefix.files_under("C:\\")
    assert package.run() == 0
    assert prefix.reg_key_exists(CONTEXT_KEY), "the run never started"
    after = [p for p in prefix.files_under("C:\\") if not p.startswith("tools")]
    assert after == [p for p in before if not p.startswith("tools")]


def test_configuration_without_prerequisites_deletes_the_context_key(prefix, package):
    preload_context(prefix)
    package.write_config(EMPTY_RUN)
    assert package.run() == 0
    assert not prefix.reg_key_exists(CONTEXT_KEY)
    assert prefix.files_under(package.folder) == ["prereq.exe", "prereq.ini"]


def test_configuration_is_found_by_the_exact_base_name_and_arguments_change_nothing(prefix):
    package = wine.Package(prefix, exe_name="setup.x.exe")
    preload_context(prefix)
    package.write_config(EMPTY_RUN, name="setup")  # not this chainer's file
    assert package.run("/q", "--config", "C:\\pkg\\setup.ini") == 0
    assert prefix.reg_key_exists(CONTEXT_KEY), "setup.ini is not setup.x.exe's configuration"

    package.write_config(EMPTY_RUN, name="setup.x")
    assert package.run("ignored", "arguments") == 0
    assert not prefix.reg_key_exists(CONTEXT_KEY)


@pytest.mark.parametrize("what,raw", [
    ("ansi", b"[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\nApp1=x\r\n"),
    ("lf only", wine.utf16_config("[PREREQUISITES]\nApp1=x\n", newline="\n")),
    ("just the mark", b"\xff\xfe"),
    ("empty", b""),
])
def test_unusable_configuration_counts_as_no_sections(prefix, package, what, raw):
    preload_context(prefix)
    package.write_config(raw=raw)
    assert package.run() == 0
    assert not prefix.reg_key_exists(CONTEXT_KEY), what


def test_waits_while_an_installation_holds_the_installer_mutex(prefix, package):
    package.write_config(EMPTY_RUN)
    preload_context(prefix)
    released = prefix.unix("C:\\tools\\released")
    holder = hold_installer_mutex(prefix, 4000)
    try:
        assert package.run() == 0
        assert released.exists(), "the chainer went on before the mutex was released"
        assert not prefix.reg_key_exists(CONTEXT_KEY), "after the wait the run went on"
    finally:
        holder.wait(timeout=30)


def test_a_reference_left_for_start_up_to_mend_stops_the_small_runtime(prefix):
    # The exes' small runtime mends no pseudo-relocations: the linker makes none for them, and
    # were it ever to, the program must stop (abort's 3) rather than read through an unmended
    # reference. The same program with the standard runtime shows the reference is a real one.
    assert prefix.run("C:\\tools\\relocated_data.exe") == 0
    assert prefix.run("C:\\tools\\relocated_data_small.exe") == 3
