"""The log file of the real prereq.exe: encoding, header, system block, entries, appending."""
import re

import pytest

import wine

CONFIG = "[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n[PREREQ_CHAINER]\r\nLogFile={log}\r\n"
HEADER = "\r\n<< Quillon (x86) Log >>\r\n"
# What Wine's GetVersionExW reports on its default Windows 7 SP1 prefix.
SYSTEM_BLOCK = ("<< OS Version:  MajorVersion: 6; MinorVersion: 1; BuildNumber: 7601; PlatformId: 2;"
                " CSDVersion: Service Pack 1; ServicePackMajor: 1; ServicePackMinor: 0;"
                " SuiteMask: 0; ProductType: 1; >> \r\n\r\n")
STAMP = r"\d{4}-\d\d-\d\d @\d\d:\d\d:\d\d-"
CLOSING = "=====================End of Log=====================\r\n"


def one_run_text():
    return re.compile(re.escape(HEADER + SYSTEM_BLOCK) + STAMP + re.escape(CLOSING))


def test_new_log_file_has_mark_header_system_block_and_closing_entry(prefix, package):
    package.write_config(CONFIG.format(log="C:\\logs\\setup.log"))
    prefix.unix("C:\\logs").mkdir()
    assert package.run() == 0
    data = prefix.unix("C:\\logs\\setup.log").read_bytes()
    assert data[:2] == b"\xff\xfe"
    assert one_run_text().fullmatch(data[2:].decode("utf-16-le")), data[2:].decode("utf-16-le")


def test_second_run_appends_without_a_second_mark(prefix, package):
    package.write_config(CONFIG.format(log="C:\\logs\\setup.log"))
    prefix.unix("C:\\logs").mkdir()
    assert package.run() == 0
    # The run removed its configuration and itself: a second package writes to the same log.
    second = wine.Package(prefix, folder="C:\\pkg2")
    second.write_config(CONFIG.format(log="C:\\logs\\setup.log"))
    assert second.run() == 0
    data = prefix.unix("C:\\logs\\setup.log").read_bytes()
    assert data.count(b"\xff\xfe") == 1 and data.startswith(b"\xff\xfe")
    runs = one_run_text().findall(data[2:].decode("utf-16-le"))
    assert len(runs) == 2


def test_relative_log_file_lands_in_the_chainers_folder(prefix, package):
    package.write_config(CONFIG.format(log="setup.log"))
    # Started from another folder: the chainer's own folder is what counts.
    assert prefix.run(package.exe) == 0
    assert prefix.unix(f"{package.folder}\\setup.log").exists()


@pytest.mark.parametrize("config", [
    "[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n[PREREQ_CHAINER]\r\nLogFile=\r\n",
    "[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n",
    "[GeneralOptions]\r\nOptions=q\r\n[PREREQ_CHAINER]\r\nLogFile = \r\n",
])
def test_no_log_file_without_a_log_file_name(prefix, package, config):
    package.write_config(config)
    before = set(prefix.files_under("C:\\"))
    assert package.run() == 0
    created = set(prefix.files_under("C:\\")) - before
    assert not [p for p in created if p.endswith(".log")], created


def test_log_file_in_a_missing_folder_changes_nothing_else(prefix, package):
    prefix.reg_add("HKCU\\InterbootContext", "Code", "REG_SZ", "0")
    package.write_config(CONFIG.format(log="C:\\no\\such\\folder\\setup.log"))
    assert package.run() == 0
    assert not prefix.unix("C:\\no").exists()
    assert not prefix.reg_key_exists("HKCU\\InterbootContext")
