"""docs/testing-under-wine.md run as written: its shell blocks in order, in one shell, in a folder
with prereq.exe, a configuration's UTF-8 source and the Inno Setup example's main setup, with the
host prereq-lint on PATH. The page's exit codes, log explanation and setup run are those of the
real chainer on a fresh prefix of the page's own making."""
import os
import re
import shutil
import subprocess

import wine
from test_inno_example import APP_KEY, example_setup

PAGE = wine.ROOT / "docs" / "testing-under-wine.md"
# A mandatory prerequisite whose setup the package does not carry: the run ends with 1.
CONFIG = ("[GeneralOptions]\nOptions=q\nExtractionFolder=[SETUPEXEDIR]\n[PREREQUISITES]\n"
          "App1=Runtime\n[Runtime]\nSetupFile=runtime\\setup.exe\nNoUiCommandLine=/S\nOptions=m\n"
          "SearchType1=5\nSearchString1=HKCU\\Software\\Prereq Wine Page\n"
          "[PREREQ_CHAINER]\nLogFile=C:\\pkg\\prereq.log\n")


def test_the_wine_page_runs_as_written(tmp_path):
    shutil.copy2(wine.PRODUCT, tmp_path / "prereq.exe")
    (tmp_path / "prereq.ini.utf8").write_text(CONFIG, encoding="utf-8")
    shutil.copy2(example_setup("example"), tmp_path / "setup.exe")
    blocks = re.findall(r"```sh\n(.*?)```", PAGE.read_text(encoding="utf-8"), re.S)
    assert len(blocks) == 6
    script = "\n".join(blocks) + '\necho "prefix: $WINEPREFIX"\n'
    script += "wine reg query 'HKCU\\Software\\Prereq Inno Example' /v InstallFolder\n"
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env.update(PATH=f"{wine.BUILD / 'host'}:{env['PATH']}", TMPDIR=str(tmp_path))
    env.pop("DISPLAY", None)
    result = subprocess.run(["bash", "-c", script], cwd=tmp_path, env=env, timeout=600,
                            capture_output=True, text=True, errors="replace")
    out = result.stdout
    prefix = re.search(r"^prefix: (.*)$", out, re.M)
    try:
        # Two runs of the chainer, each after its files were copied again: both report 1.
        assert re.findall(r"^exit code (-?\d+)\r?$", out, re.M) == ["1", "1"], out
        assert "Launch failed. Error:Path not found." in out
        assert "  result code: 0 or 1" in out
        # The Inno Setup main setup ran under Xvfb and installed its application.
        assert "setup exit code 0" in out, out + result.stderr
        assert APP_KEY.rsplit("\\", 1)[1] in out and "InstallFolder" in out, out
        assert prefix and prefix.group(1).startswith(str(tmp_path)), out
    finally:
        if prefix:
            subprocess.run(["wineserver", "-k"], env={**env, "WINEPREFIX": prefix.group(1)},
                           timeout=60)
