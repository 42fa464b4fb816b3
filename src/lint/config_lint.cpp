#include "lint/config_lint.h"

#include "lint/definition_check.h"
#include "lint/encoding_check.h"
#include "lint/key_check.h"
#include "lint/lint_input.h"
#include "lint/list_check.h"
#include "lint/options_check.h"

namespace prereq::lint {

void LintConfiguration(const uint8_t* bytes, size_t size, LintReport& report) {
  Findings found;
  const Text text = IniTextAfterMark(bytes, size);
  if (CheckEncoding(bytes, size, found)) CheckLineEnds(text, found);
  report.ini.ParseIniText(text);
  report.stop = ReadPrerequisitesAsWritten(report.ini, report.list);
  report.chainer = ReadChainerSection(report.ini);
  report.listed = ListedPrerequisites(report.ini);

  const LintInput in{report.ini, report.list, report.stop, report.listed};
  CheckListEnd(in, found);
  CheckNames(in, found);
  CheckSectionsAndKeys(in, found);
  CheckGeneralOptions(report.ini, found);
  CheckChainerSection(report.ini, found);
  for (const ListedPrerequisite& p : report.listed) {
    CheckCriterionNumbering(p, found);
    CheckDefinition(p, found);
  }
  report.findings = found.Sorted();
  report.errors = CountOf(report.findings, Severity::Error);
  report.warnings = CountOf(report.findings, Severity::Warning);
}

int ExitCode(const LintReport& report) {
  if (report.errors > 0) return kExitErrors;
  return report.warnings > 0 ? kExitWarnings : kExitClean;
}

}  // namespace prereq::lint
