"""Silent runs of the real prereq.exe under Wine that download: a setup served on 127.0.0.1 is
fetched into the download folder, validated by size and MD5, launched and found by the re-check;
a cut connection resumes within the run; a rejected file ends the download pass; a failed
download takes its dependants with it and a mandatory one makes the run report 1."""
import chainer
import nsis_setup
from chainer import DOWNLOADS, GENERAL, config, criteria
from nsis_setup import HKCU_KEY, remote, setup_bytes


def run(prefix, package, prerequisites, general=None):
    package.write_config(config(prerequisites, options="q", general={**GENERAL, **(general or {})}))
    code = package.run(timeout=180)
    return code, package.log_messages()


def download_lines(messages):
    labels = ("Starting download", "Download", "Launching file:", "Return code")
    return [m for m in messages if m.startswith(labels)]


def test_a_downloaded_setup_is_validated_launched_found_and_deleted(prefix, package, fault_server):
    data = setup_bytes("Runtime")
    url = fault_server.serve("/files/runtime-setup.exe", body=data)
    code, messages = run(prefix, package, [remote("Runtime", url, data, "Runtime", Options="m")])
    assert code == 0
    assert download_lines(messages) == [
        "Starting download of:Runtime", "Download completed succesfully.",
        "Downloaded file was accepted.", f"Launching file:{DOWNLOADS}\\runtime-setup.exe",
        "Return code of launched file:0",
    ]
    assert prefix.reg_query(HKCU_KEY, "Runtime") == "1"
    assert messages.count(f"Search result:{chainer.FOUND}") == 1  # the re-check
    # The download is gone at the end of the run, and so is the part file; what the setup wrote
    # beside itself stays.
    assert prefix.files_under(DOWNLOADS) == [nsis_setup.RAN_FILE]


def test_keep_files_keeps_the_download_in_its_folder(prefix, package, fault_server):
    data = setup_bytes("Kept")
    url = fault_server.serve("/kept.exe", body=data)
    code, _ = run(prefix, package, [remote("Kept", url, data, "Kept", Folder="kept?setup.exe")],
                  general={"KeepFiles": "complete"})
    assert code == 0
    assert prefix.unix(f"{DOWNLOADS}\\kept\\setup.exe").read_bytes() == data


def test_a_cut_connection_resumes_from_the_part_file_within_the_run(prefix, package, fault_server):
    data = setup_bytes("Resumed")
    cut = 40000
    url = fault_server.serve("/resumed.exe", body=data, faults=[{"cut_at": cut, "cut": "close"}])
    code, messages = run(prefix, package, [remote("Resumed", url, data, "Resumed")])
    assert code == 0
    assert "Downloaded file was accepted." in messages
    requests = fault_server.requests_for("/resumed.exe")
    assert requests[0].range is None and requests[0].outcome in ("cut", "reset")
    # The reconnect asks only for what is missing: no byte fetched twice.
    assert requests[1].range == f"bytes={requests[0].sent}-"
    assert requests[0].sent + requests[-1].sent == len(data)
    assert prefix.reg_query(HKCU_KEY, "Resumed") == "1"


def test_a_rejected_file_ends_the_download_pass_while_setups_from_the_package_install(
        prefix, package, fault_server):
    bad = setup_bytes("Bad")
    later = setup_bytes("Later")
    bad_url = fault_server.serve("/bad.exe", body=bad)
    later_url = fault_server.serve("/later.exe", body=later)
    local = nsis_setup.copy_setup(package, "local", "Local")
    wrong = ("Bad", {**remote("Bad", bad_url, bad, "Bad")[1], "MD5": "0" * 32})
    code, messages = run(prefix, package, [
        wrong,
        remote("Later", later_url, later, "Later"),
        ("Local", {"SetupFile": local, "NoUiCommandLine": "/S",
                   **criteria((7, f"{HKCU_KEY}\\Local"))}),
    ])
    assert code == 0
    assert "Downloaded file was rejected.(Invalid size or MD5)." in messages
    assert "Starting download of:Later" not in messages
    assert fault_server.requests_for("/later.exe") == []
    assert f"Launching file:{package.folder}\\local.exe" in messages
    assert prefix.reg_query(HKCU_KEY, "Local") == "1"
    assert prefix.reg_query(HKCU_KEY, "Bad") is None
    assert not prefix.unix(f"{DOWNLOADS}\\bad.exe").exists()


def test_a_failed_mandatory_download_takes_its_dependants_and_the_run_reports_1(
        prefix, package, fault_server):
    url = fault_server.serve("/gone.exe", status=404)
    child = nsis_setup.copy_setup(package, "child", "Child")
    code, messages = run(prefix, package, [
        ("Gone", {"Url": url, "NoUiCommandLine": "/S", "Options": "m",
                  **criteria((7, f"{HKCU_KEY}\\Gone"))}),
        ("Child", {"SetupFile": child, "NoUiCommandLine": "/S", "ParentPrereq": "Gone",
                   **criteria((7, f"{HKCU_KEY}\\Child"))}),
    ])
    assert code == 1
    failed = [m for m in messages if m.startswith("Download failed. Error:")]
    assert len(failed) == 1
    assert not any(m.startswith("Launching file:") for m in messages)
    assert prefix.reg_query(HKCU_KEY, "Child") is None


def test_a_never_searched_mandatory_download_that_fails_is_missing(prefix, package, fault_server):
    # "i": never searched, found at the re-check only when its setup ran.
    url = fault_server.serve("/gone-too.exe", status=404)
    code, messages = run(prefix, package, [
        ("Unsearched", {"Url": url, "NoUiCommandLine": "/S", "Options": "mi"})])
    assert code == 1
    assert len([m for m in messages if m.startswith("Download failed. Error:")]) == 1
    assert not any(m.startswith("Launching file:") for m in messages)


def test_a_urls_password_is_in_no_file_name_log_line_or_shortcut_left(prefix, package,
                                                                      fault_server):
    data = setup_bytes("Secret")
    fault_server.serve("/download", body=data, auth=("alice", "s3cret"))
    opened = "C:\\tools\\opened.log"
    # The prefix's browser is a recorder: it writes down the shortcut it was given.
    prefix.reg_add("HKLM\\Software\\Classes\\.url", None, data="InternetShortcut")
    prefix.reg_add("HKLM\\Software\\Classes\\InternetShortcut\\shell\\open\\command", None,
                   data=f'C:\\tools\\recordopen.exe {opened} "%1"')
    code, messages = run(prefix, package, [
        remote("Secret", fault_server.url("/download", login="alice:s3cret"), data, "Secret"),
        ("Manual", {"OpenSite": "http://alice:s3cret@example.test/manual",
                    **criteria((7, f"{HKCU_KEY}\\Manual"))}),
    ], general={"KeepFiles": "complete"})
    assert "Downloaded file was accepted." in messages
    # The name comes from the URL's path, not from what precedes the host.
    assert f"Launching file:{DOWNLOADS}\\download" in messages
    assert prefix.unix(f"{DOWNLOADS}\\download").read_bytes() == data
    assert "Launching URL:http://alice:***@example.test/manual" in messages
    assert not [m for m in messages if "s3cret" in m]
    assert all("s3cret" not in name for name in prefix.files_under(DOWNLOADS))
    # The browser got the whole URL; the shortcut that held it is gone.
    lines = prefix.unix(opened).read_bytes().split(b"\r\n")
    assert b"URL=http://alice:s3cret@example.test/manual" in lines
    shortcut = lines[0].decode()
    assert shortcut.lower().endswith(".url") and not prefix.unix(shortcut).exists()


def test_a_file_already_at_the_download_path_is_checked_before_it_runs(
        prefix, package, fault_server):
    data = setup_bytes("Checked")
    planted = setup_bytes("Planted")
    assert len(planted) == len(data), "the planted file passes the size check"
    url = fault_server.serve("/checked.exe", body=data)
    target = prefix.unix(f"{DOWNLOADS}\\checked.exe")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(planted)
    code, messages = run(prefix, package, [remote("Checked", url, data, "Checked", Options="m")])
    assert code == 0
    assert "Downloaded file was accepted." in messages, "fetched again"
    assert len(fault_server.requests_for("/checked.exe")) == 1
    assert prefix.reg_query(HKCU_KEY, "Planted") is None, "the planted file never ran"
    assert prefix.reg_query(HKCU_KEY, "Checked") == "1"


def test_the_chainer_never_downloads_over_itself_nor_launches_itself(
        prefix, package, fault_server):
    url = fault_server.serve("/prereq.exe", body=setup_bytes("Self"))
    code, messages = run(prefix, package, [remote("Self", url, setup_bytes("Self"), Options="m")],
                         general={"DownloadFolder": "[SETUPEXEDIR]"})
    assert code == 1
    assert fault_server.requests_for("/prereq.exe") == [], "refused before any request"
    failed = [m for m in messages if m.startswith("Download failed. Error:")]
    assert len(failed) == 1 and failed[0] != "Download failed. Error:"
    assert not any(m.startswith("Launching file:") for m in messages)
    assert prefix.reg_query(HKCU_KEY, "Self") is None


def test_an_error_answer_is_never_launched(prefix, package, fault_server):
    # A server error whose body is a batch script: without a size or digest to check, only the
    # transfer stands between that body and its launch.
    script = b"@echo off\r\necho ran> C:\\ran.txt\r\n"
    url = fault_server.serve("/setup.cmd", body=script, status=500, status_body=True)
    code, messages = run(prefix, package, [
        ("Broken", {"Url": url, "NoUiCommandLine": "", **criteria((7, f"{HKCU_KEY}\\Broken"))}),
    ])
    assert download_lines(messages) == ["Starting download of:Broken",
                                        "Download failed. Error:12003"]
    assert not prefix.unix("C:\\ran.txt").exists()
    assert not prefix.unix(f"{DOWNLOADS}\\setup.cmd").exists()
