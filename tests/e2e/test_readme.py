"""The configuration sketch of README.md, taken from the README itself: linted clean by
prereq-lint.exe and run by the real prereq.exe where the README says the main setup put it."""
import re
import shutil

import chainer
import nsis_setup
import wine

FOLDER = "C:\\Temp\\pkg"


def readme_sketch():
    text = (wine.ROOT / "README.md").read_text(encoding="utf-8")
    after = text[text.index("A configuration sketch"):]
    return re.search(r"```ini\n(.*?)```", after, re.S).group(1)


def test_the_readme_sketch_lints_clean_and_installs_its_runtime(prefix):
    sketch = readme_sketch()
    package = wine.Package(prefix, folder=FOLDER)
    package.write_config(sketch)
    shutil.copy2(wine.LINT, prefix.unix(f"{FOLDER}\\prereq-lint.exe"))
    lint = prefix.wine(f"{FOLDER}\\prereq-lint.exe", f"{FOLDER}\\prereq.ini")
    report = lint.stdout.decode("utf-8")
    assert (lint.returncode, report.splitlines()[-1]) == (0, "0 errors, 0 warnings"), report

    # The runtime's setup writes the value that the sketch searches for.
    setup = nsis_setup.test_setup(key="Software\\Example\\Runtime", value="Version", data="2.5")
    (package.unix_folder / "runtime").mkdir()
    shutil.copy2(setup, package.unix_folder / "runtime" / "setup.exe")
    (package.unix_folder / "data.cab").write_bytes(b"cab")

    assert package.run(timeout=120) == 0
    messages = package.log_messages()
    assert chainer.results(messages) == {"Example Runtime 2.5": chainer.FROM_PACKAGE}
    assert f"Launching file:{FOLDER}\\runtime\\setup.exe" in messages
    assert messages.count(f"Search result:{chainer.FOUND}") == 1  # the re-check
    ran = (package.unix_folder / "runtime" / nsis_setup.RAN_FILE).read_text()
    assert ran.split(" ", 1)[1].strip() == "/S"
    assert prefix.reg_query("HKCU\\Software\\Example\\Runtime", "Version") == "2.5"
    assert not (package.unix_folder / "data.cab").exists()
    assert not package.config_path().exists()
