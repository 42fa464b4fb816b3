"""Paths as Windows resolves them, with the real prereq.exe under Wine: other spellings of the
chainer's own file in SetupFile and of a download target in Folder neither leave the download
folder nor start the chainer again, and a link inside the download folder is no way out. Every run
is bounded: a chainer that started itself would start itself again until the run's time-out."""
from pathlib import PureWindowsPath

import wine
from chainer import GENERAL, config, criteria
from nsis_setup import HKCU_KEY

CHAINER = "prereq-chainer.exe"  # long enough for Wine to give it an 8.3 name
SCRIPT = b"@echo off\r\necho ran> C:\\ran.txt\r\n"
BOUND = 40  # seconds: far more than one run takes


def packages(prefix, exe_name=CHAINER):
    """A fresh copy of the chainer for each run, in C:\\p1, C:\\p2, ...: a run removes its own."""
    number = 0
    while True:
        number += 1
        yield wine.Package(prefix, folder=f"C:\\p{number}", exe_name=exe_name)


def short_name(prefix, path):
    out = "C:\\tools\\short.txt"
    assert prefix.run("C:\\tools\\shortpath.exe", path, out) == 0
    return prefix.unix(out).read_bytes().decode("utf-16-le")


def run_once(package, prerequisite, general=None):
    log = package.unix_folder / "prereq.log"
    log.unlink(missing_ok=True)
    package.write_config(config([prerequisite], options="q", general=general))
    code = package.run(timeout=BOUND)
    messages = package.log_messages()
    starts = messages.count("Starting installing prerequisites in silent mode.")
    assert starts == 1, "the chainer never starts itself"
    assert messages[-1].endswith("End of Log====================="), "the run ended in order"
    return code, messages


def never_found(name, **keys):
    return (name, {**criteria((7, f"{HKCU_KEY}\\{name}")), "Options": "m", **keys})


# Each spelling of the chainer's file in folder, its short name given.
SETUP_FILE_SPELLINGS = [
    lambda folder, short: "\\" + CHAINER,  # C:\p1\\prereq-chainer.exe
    lambda folder, short: f"{folder}\\\\{CHAINER}",
    lambda folder, short: f"\\\\.\\{folder}\\{CHAINER}",
    lambda folder, short: f"\\\\?\\{folder}\\{CHAINER}",
    lambda folder, short: f"{folder.upper()}\\{CHAINER.upper()}",
    lambda folder, short: short,
    lambda folder, short: str(PureWindowsPath(short).with_suffix("")),  # no extension
    lambda folder, short: PureWindowsPath(CHAINER).stem,  # the shell adds ".exe"
    lambda folder, short: f"{folder}\\sub\\..\\{CHAINER}. .",
    lambda folder, short: f"\\\\localhost\\C$\\{folder[3:]}\\{CHAINER}",
    lambda folder, short: f"\\\\?\\unc\\localhost\\C$\\{folder[3:]}\\{CHAINER}",
    lambda folder, short: f"{CHAINER}::$DATA",
]


def test_no_spelling_of_the_chainer_as_a_setup_file_starts_it(prefix):
    fresh = packages(prefix)
    for spelling_of in SETUP_FILE_SPELLINGS:
        package = next(fresh)
        short = short_name(prefix, package.exe)
        assert PureWindowsPath(short).name.upper() != CHAINER.upper(), "Wine made a short name"
        spelling = spelling_of(package.folder, short)
        code, messages = run_once(package, never_found("Self", SetupFile=spelling),
                                  general={"ExtractionFolder": "[SETUPEXEDIR]"})
        assert code == 1, spelling
        failed = [m for m in messages if m.startswith("Launch failed. Error:")]
        assert len(failed) == 1, spelling


def test_no_spelling_in_folder_leaves_the_download_folder_or_lands_on_the_chainer(
        prefix, fault_server):
    url = fault_server.serve("/evil.cmd", body=SCRIPT)
    chainer_bytes = wine.PRODUCT.read_bytes()
    beside = "[SETUPEXEDIR]"
    refused = [
        (lambda short: "\\..?evil.cmd", beside),  # C:\p1\\..\evil.cmd is C:\evil.cmd
        (lambda short: "sub\\\\..\\..?evil.cmd", beside),
        (lambda short: "?" + short, beside),
        (lambda short: "\\?" + CHAINER, beside),
        (lambda short: "?" + CHAINER.upper() + ". .", beside),
        (lambda short: "?" + CHAINER, "\\\\?\\{}"),
        (lambda short: "?" + CHAINER, "{}\\\\"),
    ]
    fresh = packages(prefix)
    for folder_of, general in refused:  # the DownloadFolder with {} for the chainer's folder
        package = next(fresh)
        folder = folder_of(PureWindowsPath(short_name(prefix, package.exe)).name)
        general = {"DownloadFolder": general.format(package.folder)}
        code, messages = run_once(package, never_found("Evil", Url=url, Folder=folder),
                                  general=general)
        assert code == 1, folder
        assert fault_server.requests_for("/evil.cmd") == [], f"{folder}: refused before a request"
        failed = [m for m in messages if m.startswith("Download failed. Error:")]
        assert len(failed) == 1 and failed[0] != "Download failed. Error:", folder
        assert not any(m.startswith("Launching file:") for m in messages), folder
        assert prefix.unix(package.exe).read_bytes() == chainer_bytes, folder
    # A name the shell would complete to the chainer's own: the file lands, but never runs as it.
    package = next(fresh)
    code, messages = run_once(package, never_found("Evil", Url=url, Folder="?prereq-chainer"),
                              {"DownloadFolder": beside})
    assert code == 1
    assert len([m for m in messages if m.startswith("Launch failed. Error:")]) == 1
    assert not prefix.unix("C:\\evil.cmd").exists()
    assert not prefix.unix("C:\\ran.txt").exists()


def test_a_link_inside_the_download_folder_is_no_way_out(prefix, fault_server):
    # Wine's mklink cannot make a junction ("Failed to open"); a host symbolic link inside the
    # prefix's drive is one for Wine: FILE_ATTRIBUTE_REPARSE_POINT, followed when opened.
    downloads = prefix.unix(GENERAL["DownloadFolder"])
    downloads.mkdir(parents=True)
    (downloads / "sub").symlink_to("../windows")
    url = fault_server.serve("/evil.cmd", body=SCRIPT)
    fresh = packages(prefix, exe_name="prereq.exe")
    for folder in ("sub?evil.cmd", "sub\\deeper?evil.cmd", "plain\\..\\SUB?evil.cmd"):
        code, messages = run_once(next(fresh), never_found("Evil", Url=url, Folder=folder), GENERAL)
        assert code == 1, folder
        assert fault_server.requests_for("/evil.cmd") == [], folder
        failed = [m for m in messages if m.startswith("Download failed. Error:")]
        assert len(failed) == 1 and failed[0] != "Download failed. Error:", folder
    assert not prefix.unix("C:\\windows\\evil.cmd").exists()
    assert not prefix.unix("C:\\windows\\deeper").exists()
    assert not prefix.unix("C:\\ran.txt").exists()
