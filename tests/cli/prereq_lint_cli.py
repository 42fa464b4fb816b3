"""The host prereq-lint as a build server runs it: exit codes, the report for people, the JSON for
tools, and a command line that is wrong. Usage: prereq_lint_cli.py PATH-OF-prereq-lint"""
import json
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

LINT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/host/prereq-lint"
VERSION = (Path(__file__).resolve().parents[2] / "VERSION").read_text().strip()
FINDING = re.compile(r"^(?P<file>[^:]+):(?:(?P<line>\d+):)? (?P<severity>error|warning): .+ \[[a-z0-9-]+\]$")


def config(text):
    return b"\xff\xfe" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-16-le")


SILENT = "[GeneralOptions]\nOptions=q\n"
CLEAN = SILENT + "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=C:\\a.exe\nOptions=i\nNoUiCommandLine=/S\n"
WARNINGS = CLEAN + "Optins=m\n"
ERRORS = (SILENT + "[PREREQUISITES]\nApp1=A\nApp3=C\n[A]\nSetupFile=C:\\a.exe\nOptions=i\n"
          "NoUiCommandLine=/S\n[C]\nSetupFile=C:\\c.exe\nOptions=i\n")


class PrereqLintCli(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def run_lint(self, *args, text=None, name="pkg.ini"):
        path = Path(self.dir.name) / name
        if text is not None:
            path.write_bytes(config(text))
        argv = [a if a != "CONFIG" else str(path) for a in args]
        return subprocess.run([LINT, *argv], capture_output=True, text=True, timeout=30), path

    def test_exit_code_tells_clean_warnings_and_errors(self):
        for text, code in ((CLEAN, 0), (WARNINGS, 1), (ERRORS, 2)):
            result, _ = self.run_lint("CONFIG", text=text)
            self.assertEqual(result.returncode, code, result.stdout)

    def test_findings_are_compiler_lines_with_the_file_and_line(self):
        result, path = self.run_lint("CONFIG", text=ERRORS + "Opions=x\n")
        lines = [l for l in result.stdout.splitlines() if FINDING.match(l)]
        self.assertEqual([FINDING.match(l)["line"] for l in lines], ["5", "13"], result.stdout)
        self.assertTrue(all(FINDING.match(l)["file"] == str(path) for l in lines))
        self.assertIn("App1=A (line 4, section at line 6)", result.stdout)
        self.assertTrue(result.stdout.endswith("1 error, 1 warning\n"), result.stdout)

    def test_json_is_one_document_for_tools(self):
        result, path = self.run_lint("--json", "CONFIG", text=ERRORS)
        doc = json.loads(result.stdout)
        version = subprocess.run([LINT, "--version"], capture_output=True, text=True, timeout=30)
        self.assertEqual(version.stdout, f"prereq-lint {doc['version']}\n")
        self.assertEqual(doc["version"], VERSION)
        self.assertEqual((doc["tool"], doc["schema"], doc["file"]), ("prereq-lint", 1, str(path)))
        self.assertEqual(doc["exitCode"], result.returncode)
        self.assertEqual([p["name"] for p in doc["prerequisites"]], ["A"])
        self.assertEqual([(f["line"], f["severity"], f["code"], f["section"], f["key"])
                          for f in doc["findings"]],
                         [(5, "error", "app-gap", "PREREQUISITES", "App3")])

    def test_a_file_that_cannot_be_read(self):
        result, _ = self.run_lint("CONFIG", name="missing.ini")
        self.assertEqual(result.returncode, 2)
        self.assertRegex(result.stdout, r"missing\.ini: error: cannot read the file: No such file")
        self.assertRegex(result.stderr, r"^prereq-lint: cannot read .*missing\.ini: No such file or "
                                        r"directory\n$")
        result, _ = self.run_lint("--json", "CONFIG", name="missing.ini")
        self.assertEqual(json.loads(result.stdout)["findings"][0]["code"], "unreadable")

    def test_a_wrong_command_line_exits_64_with_a_short_usage(self):
        for args in ((), ("--bogus", "x.ini"), ("a.ini", "b.ini"), ("--ignore", "nonsense", "x.ini")):
            result = subprocess.run([LINT, *args], capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 64, args)
            self.assertEqual(result.stdout, "")
            self.assertIn("\nusage: prereq-lint", result.stderr)
            self.assertLessEqual(len(result.stderr.splitlines()), 3, result.stderr)
        result = subprocess.run([LINT, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0)
        self.assertIn("--detect", result.stdout)

    def test_quiet_and_ignore(self):
        result, _ = self.run_lint("--quiet", "CONFIG", text=WARNINGS)
        self.assertEqual((result.returncode, len(result.stdout.splitlines())), (1, 1), result.stdout)
        self.assertRegex(result.stdout, FINDING)
        result, _ = self.run_lint("--ignore", "unknown-key", "CONFIG", text=WARNINGS)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertTrue(result.stdout.endswith("0 errors, 0 warnings (1 ignored)\n"), result.stdout)

    def test_a_utf8_source_converted_and_linted_with_its_own_lines(self):
        source = Path(self.dir.name) / "setup.ini.utf8"
        source.write_bytes(WARNINGS.replace("\n", "\r\n", 2).encode("utf-8"))
        target = Path(self.dir.name) / "setup.ini"
        result = subprocess.run([LINT, "--convert", str(source), str(target)],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assertEqual(target.read_bytes(), config(WARNINGS))
        linted = subprocess.run([LINT, "--input", "utf-8", str(source)],
                                capture_output=True, text=True, timeout=30)
        converted = subprocess.run([LINT, str(target)], capture_output=True, text=True, timeout=30)
        self.assertEqual(linted.stdout.replace(str(source), "F"),
                         converted.stdout.replace(str(target), "F"))
        self.assertIn("F:9: warning: ", linted.stdout.replace(str(source), "F"))

    def test_convert_never_overwrites_its_input(self):
        source = Path(self.dir.name) / "setup.ini.utf8"
        source.write_bytes(CLEAN.encode("utf-8"))
        link = Path(self.dir.name) / "link.ini"
        link.hardlink_to(source)
        for target in (source, link, Path(self.dir.name) / "." / "setup.ini.utf8"):
            result = subprocess.run([LINT, "--convert", str(source), str(target)],
                                    capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 2, target)
            self.assertIn("itself", result.stderr)
            self.assertEqual(source.read_bytes(), CLEAN.encode("utf-8"))

    def test_the_example_main_setup_configuration_is_clean(self):
        example = Path(__file__).resolve().parents[2] / "examples" / "nsis" / "prereq.ini.utf8"
        result = subprocess.run([LINT, "--input", "utf-8", str(example)],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_every_trap_of_one_configuration(self):
        fixture = Path(__file__).resolve().parent / "every-trap.ini.utf8"
        result = subprocess.run([LINT, "--json", "--input", "utf-8", str(fixture)],
                                capture_output=True, text=True, timeout=30)
        found = [(f["line"], f["code"]) for f in json.loads(result.stdout)["findings"]]
        self.assertEqual(found, [
            (1, "comment-line"), (10, "app-gap"), (12, "interactive-setup"),
            (13, "inline-comment"), (13, "setup-in-temp"), (14, "reboot-before-downloads"),
            (17, "not-a-version"), (18, "no-criteria"), (19, "size-only-check"),
            (21, "builder-constant"), (22, "unknown-key"), (23, "criterion-gap"),
            (29, "builder-constant"), (30, "not-a-version"), (32, "product-code"),
            (33, "option-letter"), (34, "comment-line"), (43, "cleanup-files"),
            (43, "cleanup-files"), (44, "section-name")])
        self.assertEqual(result.returncode, 2)

    def test_explain_log_of_real_runs_under_wine(self):
        # Logs of runs that fail on purpose, taken from tests/e2e/test_explain_log.py.
        logs = Path(__file__).resolve().parent / "logs"
        page = (Path(__file__).resolve().parents[2] / "docs" / "quick-start.md").read_text()
        expected = {
            "download-404": ("1", 1, ["0xE0000018", None]),
            "download-500": ("0", 1, ["0x00002EE3"]),
            "download-rejected": ("0 or 1", 1, [None, None]),
            "launch-missing": ("0 or 1", 1, ["0x00000003", None]),
            "launch-unsigned": ("0 or 1", 1, ["0x800B0100", None]),
            "ends-well-q": ("0", 0, []),
            "ends-well-detect": ("0", 0, []),
        }
        for name, (result_code, exit_code, hexes) in expected.items():
            log = logs / f"{name}.log"
            result = subprocess.run([LINT, "--json", "--explain-log", str(log)],
                                    capture_output=True, text=True, timeout=30)
            doc = json.loads(result.stdout)
            (run,) = doc["runs"]
            self.assertEqual((run["resultCode"], result.returncode, doc["exitCode"]),
                             (result_code, exit_code, exit_code), name)
            self.assertEqual([f["hex"] for f in run["failures"]], hexes, name)
            for failure in run["failures"]:
                self.assertTrue(failure["meaning"] and failure["change"], failure)
                self.assertIn(failure["troubleshooting"], page)
            text = subprocess.run([LINT, "--explain-log", str(log)], capture_output=True,
                                  text=True, timeout=30).stdout
            self.assertTrue(text.startswith(f"{log}:2: run 1 of 1: {run['outcome']}\n"
                                            f"  result code: {result_code}\n"), text)
        result = subprocess.run([LINT, "--explain-log", str(logs / "absent.log")],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 2)
        self.assertIn("cannot read", result.stderr)

    def test_detect_needs_the_windows_machine(self):
        result, _ = self.run_lint("--detect", "CONFIG", text=CLEAN)
        self.assertEqual(result.returncode, 2)
        self.assertIn("prereq-lint.exe", result.stderr)


if __name__ == "__main__":
    unittest.main()
