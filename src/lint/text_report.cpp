/*
 * Builds the report for people as one string. TextReport writes the prerequisites in list order,
 * then the run's settings, the search on this machine when there was one, the findings and a line
 * of totals; a quiet report holds the finding lines alone. The Append helpers add to the caller's
 * string, and the wording of states, options and decisions comes from the describe functions.
 * Records, listed entries and detection results are matched by index, so their order must agree.
 */
#include "lint/text_report.h"

#include "config/config_keys.h"
#include "lint/describe.h"
#include "lint/search_types.h"
#include "lint/utf8.h"
#include "text/text_format.h"

namespace prereq::lint {
namespace {

std::string Field(const char* key, TextView value) { return std::string(key) + "=" + Utf8(value); }

// Keys are numbered from 1 as in the ini file, so the criterion at index 0 prints as SearchType1.
// An unknown type has no name and is shown as always met.
void AppendCriteria(const PrereqRecord& record, std::string& out) {
  for (size_t i = 0; i < record.criteria.size(); ++i) {
    const SearchCriterion& c = record.criteria[i];
    const std::string n = std::to_string(i + 1);
    const char* name = SearchTypeName(c.type);
    out += "      SearchType" + n + "=" + std::to_string(c.type) + " (" +
           (name != nullptr ? name : "no search type: always met") + ") SearchString" + n + "=" +
           Utf8(c.searchString);
    // The table refers to the criterion's own strings without copying them, so it must not outlive
    // this pass of the loop.
    const struct {
      const char* key;
      const Text& value;
    } extras[] = {{"VerMin", c.verMin},
                  {"VerMax", c.verMax},
                  {"RefContent", c.refContent},
                  {"SearchCmdLine", c.searchCmdLine}};
    for (const auto& extra : extras) {
      // An empty value is left out, so a key given without a value looks the same as one not
      // given.
      if (!extra.value.empty()) out += " " + std::string(extra.key) + n + "=" + Utf8(extra.value);
    }
    out += "\n";
  }
}

void AppendRecord(const LintReport& report, size_t i, std::string& out) {
  const PrereqRecord& r = report.list.Record(i);
  const ListedPrerequisite& listed = report.listed[i];
  out += "  " + AppText(listed) + " (line " + std::to_string(listed.app->line) +
         ", section at line " + std::to_string(listed.section->Line()) + ")\n";
  out += "      " + Field(KindKey(r.kind), r.location) + "\n";
  // The order of this table is the order of the printed lines; empty texts are skipped.
  const struct {
    const char* key;
    const Text& value;
  } texts[] = {{"CommandLine", r.commandLine},
               {"BasicUiCommandLine", r.basicUiCommandLine},
               {"NoUiCommandLine", r.noUiCommandLine},
               {"Win9xVersions", r.win9xVersions},
               {"WinNTVersions", r.winNtVersions},
               {"WinNT64Versions", r.winNt64Versions},
               {"LanguageList", r.languageList},
               {"ParentPrereq", r.parentPrereq},
               {"MD5", r.md5},
               {"SHA256", r.sha256},
               {"SignedBy", r.signedBy},
               {"Folder", r.folder},
               {"RetValPropName", r.retValPropName}};
  for (const auto& t : texts) {
    if (!t.value.empty()) out += "      " + Field(t.key, t.value) + "\n";
  }
  if (!r.options.empty()) {
    const std::string meanings = OptionMeanings(r.options);
    out +=
        "      " + Field("Options", r.options) + (meanings.empty() ? "" : ": " + meanings) + "\n";
  }
  // 0 stands for no size to check, so it is not printed.
  if (r.exactSize != 0) out += "      ExactSize=" + std::to_string(r.exactSize) + "\n";
  // Operator 0 without criteria says nothing about the search and is left out; any other operator
  // is shown even when there are no criteria.
  if (r.op != 0 || !r.criteria.empty()) {
    out += "      Operator=" + std::to_string(r.op) + ": " + OperatorText(r.op) + "\n";
  }
  AppendCriteria(r, out);
}

// Whether the file passes its SignedBy, and who signed it when the signature is good.
std::string SignatureText(const SetupPlace& place) {
  const std::string by = place.signer.empty() ? "" : "signed by " + Utf8(place.signer);
  // 0 is the one result that means the signature passed; any other goes on to a reason.
  if (place.signature == 0) return "passes SignedBy: " + by;
  std::string reason = Utf8(place.signatureText);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  // With a signer known, the name explains the refusal better than the system's text, which is
  // used only when there is none.
  return "does not pass SignedBy: " + (by.empty() ? reason : by);
}

// decisions, why and places each need an entry for every record of the list, as they are read by
// its index.
void AppendDetection(const Detection& d, std::string& out) {
  static const char* const kKinds[] = {"Windows 9x family", "32-bit Windows NT",
                                       "64-bit Windows NT"};
  // The family number indexes kKinds, so anything outside 0 to 2 is caught first and named
  // unknown.
  out += "\nOn this machine (" + Utf8(d.osName) + ", " +
         (d.osKind >= 0 && d.osKind <= 2 ? kKinds[d.osKind] : "unknown family") +
         "; system language " + Utf8(d.language) + "), nothing downloaded or installed:\n";
  for (size_t i = 0; i < d.list.Count(); ++i) {
    const PrereqRecord& r = d.list.Record(i);
    const SearchDecision& decision = d.decisions[i];
    out += "  App" + std::to_string(i + 1) + "=" + Utf8(r.name) + ": " + StateWords(r.state) +
           ": " + DecisionText(r, decision) + "\n";
    // The criterion that decided alone is named in the line above.
    const size_t listed = decision.evaluated.size() - (DecidedByLast(r, decision) ? 1 : 0);
    // There may be fewer reasons than evaluated criteria, hence the range test before the text is
    // read.
    auto why = [&](size_t k) {
      if (k < d.why[i].size() && !d.why[i][k].empty()) out += "        why: " + d.why[i][k] + "\n";
    };
    // With three criteria evaluated and the last deciding alone, listed is 2: the reason at index
    // 2 goes right under the decision that names it, and the loop then prints 0 and 1.
    if (listed < decision.evaluated.size()) why(listed);
    for (size_t k = 0; k < listed; ++k) {
      out += "      " + CriterionOutcomeText(r, k, decision.evaluated[k]) + "\n";
      why(k);
    }
    const SetupPlace& place = d.places[i];
    if (!place.path.empty()) {
      out += std::string("      ") + (r.kind == PrereqKind::KindUrl ? "downloaded to " : "setup ") +
             Utf8(place.path) + (place.there ? " (there)" : " (not there)") + "\n";
    }
    // Printed only after a real check, so a file nobody checked is not said to pass or fail.
    if (place.signatureChecked) out += "      " + SignatureText(place) + "\n";
  }
}

std::string Plural(size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string FindingLine(const std::string& fileName, const Finding& finding) {
  return fileName + (finding.line != 0 ? ":" + std::to_string(finding.line) : "") + ": " +
         SeverityName(finding.severity) + ": " + finding.message + " [" + finding.code + "]";
}

std::string TextReport(const LintReport& report, const std::string& fileName,
                       const ReportParts& parts) {
  // No heading and no totals here, so a file without findings gives an empty string.
  if (parts.quiet) {
    std::string out;
    for (const Finding& finding : report.findings) out += FindingLine(fileName, finding) + "\n";
    return out;
  }
  const Detection* detection = parts.detection;
  const GeneralOptions& options = report.list.Options();
  std::string out = "Prerequisites of " + fileName + " as the chainer reads them (" +
                    std::to_string(report.list.Count()) + "):\n";
  for (size_t i = 0; i < report.list.Count(); ++i) AppendRecord(report, i, out);
  out += std::string("Run: ") + RunModeText(options) + "\n";
  if (!options.downloadFolder.empty())
    out += "  " + Field("DownloadFolder", options.downloadFolder) + "\n";
  if (KeepsDownloads(options)) out += "  KeepFiles: the downloaded files stay on disk\n";
  // LogPath() decides whether there is a log, while the line shows the logFile value itself.
  if (!report.chainer.LogPath().empty())
    out += "  " + Field("LogFile", report.chainer.logFile) + "\n";
  if (detection != nullptr) AppendDetection(*detection, out);
  if (!report.findings.empty()) out += "\n";
  for (const Finding& finding : report.findings) out += FindingLine(fileName, finding) + "\n";
  // Reads for example "2 errors, 1 warning (3 ignored)"; the part in brackets appears only when
  // something was ignored.
  out += Plural(report.errors, "error") + ", " + Plural(report.warnings, "warning") +
         (report.ignored == 0 ? "" : " (" + std::to_string(report.ignored) + " ignored)") + "\n";
  return out;
}

}  // namespace prereq::lint
