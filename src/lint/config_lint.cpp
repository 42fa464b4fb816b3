/*
 * Turns the bytes of a configuration into one report. The text is parsed into report.ini, the
 * checks add to one shared Findings, and the sorted result is placed and counted at the end. A
 * UTF-8 source is converted first and then takes the same path. IgnoreWarnings belongs after the
 * linting and before ExitCode, which looks at nothing but the counts.
 */
#include "lint/config_lint.h"

#include <algorithm>
#include <set>

#include "lint/definition_check.h"
#include "lint/encoding_check.h"
#include "lint/key_check.h"
#include "lint/line_check.h"
#include "lint/lint_input.h"
#include "lint/list_check.h"
#include "lint/options_check.h"
#include "lint/run_check.h"
#include "lint/utf8_source.h"

namespace prereq::lint {

void LintConfiguration(const uint8_t* bytes, size_t size, LintReport& report) {
  Findings found;
  const Text text = IniTextAfterMark(bytes, size);
  // A failed encoding check skips the line-end check alone; the text is parsed either way.
  if (CheckEncoding(bytes, size, found)) CheckLineEnds(text, found);
  report.ini.ParseIniText(text);
  report.stop = ReadPrerequisitesAsWritten(report.ini, report.list);
  report.chainer = ReadChainerSection(report.ini);
  // Points into report.ini, so it comes after the parse, and the ini must not be parsed again
  // while the list is in use.
  report.listed = ListedPrerequisites(report.ini);

  const LintInput in{report.ini, report.list, report.stop, report.listed};
  CheckListEnd(in, found);
  CheckNames(in, found);
  CheckSectionsAndKeys(in, found);
  CheckGeneralOptions(report.ini, found);
  CheckChainerSection(report.ini, found);
  CheckCommentLines(text, report.ini, found);
  CheckRun(in, found);
  // A section listed twice is one definition, explained once.
  std::set<const IniSection*> explained;
  for (const ListedPrerequisite& p : report.listed) {
    // Entries without a section are not remembered here; CheckDefinition returns at once for them.
    if (p.section != nullptr && !explained.insert(p.section).second) continue;
    CheckCriterionNumbering(p, found);
    CheckDefinition(p, found);
  }
  report.findings = found.Sorted();
  PlaceFindings(report.ini, report.findings);
  // Counted from the finished list: whoever adds a finding later raises the count too, as
  // LintUtf8Source does.
  report.errors = CountOf(report.findings, Severity::Error);
  report.warnings = CountOf(report.findings, Severity::Warning);
}

void LintUtf8Source(const std::string& source, LintReport& report) {
  const Utf8Source made = ConfigFromUtf8(source);
  if (made.utf16) {
    LintConfiguration(reinterpret_cast<const uint8_t*>(source.data()), source.size(), report);
    report.findings.insert(
        report.findings.begin(),
        Finding{Severity::Error,
                0,
                "utf-8",
                "the file begins with a UTF-16 byte-order mark, not UTF-8: it is linted as it "
                "is (leave out --input utf-8)",
                {},
                {}});
    ++report.errors;
    return;
  }
  LintConfiguration(reinterpret_cast<const uint8_t*>(made.file.data()), made.file.size(), report);
  if (made.badLine == 0) return;
  std::vector<Finding> bad{{Severity::Error,
                            made.badLine,
                            "utf-8",
                            "this line holds bytes that are not UTF-8: each became U+FFFD (save "
                            "the source as UTF-8)",
                            {},
                            {}}};
  PlaceFindings(report.ini, bad);
  const auto at = std::upper_bound(report.findings.begin(), report.findings.end(), made.badLine,
                                   [](uint32_t line, const Finding& f) { return line < f.line; });
  report.findings.insert(at, std::move(bad[0]));
  ++report.errors;
}

void IgnoreWarnings(const std::vector<std::string>& codes, LintReport& report) {
  // The findings kept stay in their order, and the warnings are counted anew from them.
  std::vector<Finding> kept;
  for (Finding& f : report.findings) {
    const bool ignore = f.severity == Severity::Warning &&
                        std::find(codes.begin(), codes.end(), f.code) != codes.end();
    if (ignore) {
      ++report.ignored;
    } else {
      kept.push_back(std::move(f));
    }
  }
  report.findings = std::move(kept);
  report.warnings = CountOf(report.findings, Severity::Warning);
}

int ExitCode(const LintReport& report) {
  if (report.errors > 0) return kExitErrors;
  return report.warnings > 0 ? kExitWarnings : kExitClean;
}

}  // namespace prereq::lint
