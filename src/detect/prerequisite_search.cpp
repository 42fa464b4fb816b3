/*
 * Works out the state of a prerequisite and stores it in its record in the list.
 * SearchPrerequisite applies the system and language filters, then the criteria, and logs each
 * step when logging is on; SearchAll does this for the list in order, as a first search.
 */
#include "detect/prerequisite_search.h"

#include "log/log_line.h"

namespace prereq {
namespace {

// Any kind but the two tested counts as one installed from the package.
int32_t MissingState(int32_t kind) {
  if (kind == KindUrl) return StateMustDownload;
  if (kind == KindOpenSite) return StateOpenSite;
  return StateInstallFromPackage;
}

}  // namespace

void PrerequisiteSearch::Log(const char16_t* label, TextView text) {
  if (log_.IsLoggingOn()) log_.WriteEntry(LogLine().Add(label).Add(text));
}

void PrerequisiteSearch::SearchPrerequisite(size_t index, bool recheck) {
  PrereqRecord& record = list_.Record(index);
  if (record.state == StateNotApplicable) return;
  if (!facts_.OsFilter(record.win9xVersions, record.winNtVersions, record.winNt64Versions) ||
      !facts_.LanguageFilter(record.languageList, log_)) {
    Log(u"Wrong OS or Os language for:", record.name);
    record.state = StateNotApplicable;
    return;
  }
  const bool use64BitView = record.HasOption(kUse64BitViewLetter);
  const bool skipDetection = record.HasOption(kSkipDetectionLetter);
  Log(u"Searching for:", record.name);
  // Only the re-check takes a record that skips detection as found; the first search gives it the
  // missing state of its kind, without evaluating any criterion.
  if (recheck && skipDetection) {
    record.state = StateFound;
    return;
  }
  const bool found =
      !skipDetection && criteria_.EvaluateCriteria(record.criteria, record.op, use64BitView);
  record.state = found ? StateFound : MissingState(record.kind);
  Log(u"Search result:", StateText(record.state));
}

void PrerequisiteSearch::SearchAll() {
  for (size_t i = 0; i < list_.Count(); ++i) SearchPrerequisite(i, false);
}

}  // namespace prereq
