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
FINDING = re.compile(r"^(?P<file>[^:]+):(?:(?P<line>\d+):)? (?P<severity>error|warning): .+ \[[a-z-]+\]$")


def config(text):
    return b"\xff\xfe" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-16-le")


CLEAN = "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a.exe\n"
WARNINGS = "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a.exe\nOptins=m\n"
ERRORS = "[PREREQUISITES]\nApp1=A\nApp3=C\n[A]\nSetupFile=a.exe\n[C]\nSetupFile=c.exe\n"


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
        self.assertEqual([FINDING.match(l)["line"] for l in lines], ["3", "8"], result.stdout)
        self.assertTrue(all(FINDING.match(l)["file"] == str(path) for l in lines))
        self.assertIn("App1=A (line 2, section at line 4)", result.stdout)
        self.assertTrue(result.stdout.endswith("1 error, 1 warning\n"), result.stdout)

    def test_json_is_one_document_for_tools(self):
        result, path = self.run_lint("--json", "CONFIG", text=ERRORS)
        doc = json.loads(result.stdout)
        self.assertEqual(doc["file"], str(path))
        self.assertEqual(doc["exitCode"], result.returncode)
        self.assertEqual([p["name"] for p in doc["prerequisites"]], ["A"])
        self.assertEqual([(f["line"], f["severity"], f["code"]) for f in doc["findings"]],
                         [(3, "error", "app-gap")])

    def test_a_file_that_cannot_be_read(self):
        result, _ = self.run_lint("CONFIG", name="missing.ini")
        self.assertEqual(result.returncode, 2)
        self.assertRegex(result.stdout, r"missing\.ini: error: cannot read the file")
        result, _ = self.run_lint("--json", "CONFIG", name="missing.ini")
        self.assertEqual(json.loads(result.stdout)["findings"][0]["code"], "unreadable")

    def test_a_wrong_command_line_shows_the_usage(self):
        for args in ((), ("--bogus", "x.ini"), ("a.ini", "b.ini")):
            result = subprocess.run([LINT, *args], capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn("usage: prereq-lint", result.stderr)
        result = subprocess.run([LINT, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0)
        self.assertIn("--detect", result.stdout)

    def test_the_example_main_setup_configuration_is_clean(self):
        example = Path(__file__).resolve().parents[2] / "examples" / "nsis" / "prereq.ini.utf8"
        result, _ = self.run_lint("CONFIG", text=example.read_text(encoding="utf-8"))
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_detect_needs_the_windows_machine(self):
        result, _ = self.run_lint("--detect", "CONFIG", text=CLEAN)
        self.assertEqual(result.returncode, 2)
        self.assertIn("prereq-lint.exe", result.stderr)


if __name__ == "__main__":
    unittest.main()
