/*
 * Settles the state of one prerequisite, or of the whole list in order, and logs the steps.
 * SearchPrerequisite takes the record through the system filter, the language filter and then the
 * criteria; a filter that rejects it ends the search. The reason is set ahead of each step, so
 * whichever return is taken leaves the right one in the decision.
 */
#include "detect/criteria_searcher.h"

#include "log/log_line.h"

namespace prereq {
namespace {

PrereqState MissingState(PrereqKind kind) {
  if (kind == PrereqKind::KindUrl) return PrereqState::StateMustDownload;
  if (kind == PrereqKind::KindOpenSite) return PrereqState::StateOpenSite;
  return PrereqState::StateInstallFromPackage;
}

}  // namespace

void CriteriaSearcher::Log(const char16_t* label, TextView text) {
  log_.WriteEntry(LogLine().Add(label).Add(text));
}

void CriteriaSearcher::SearchPrerequisite(size_t index, bool recheck, SearchDecision* decision) {
  // Takes the decision when the caller wants none, so the code below writes through why without
  // testing for null.
  SearchDecision ignored;
  SearchDecision& why = decision != nullptr ? *decision : ignored;
  why = SearchDecision();
  PrereqRecord& record = list_.Record(index);
  why.by = SearchDecision::By::NotSearchedAgain;
  if (record.state == PrereqState::StateNotApplicable) return;
  why.by = SearchDecision::By::SystemFilter;
  const bool systemPasses =
      facts_.OsFilter(record.win9xVersions, record.winNtVersions, record.winNt64Versions);
  if (systemPasses) why.by = SearchDecision::By::LanguageFilter;
  if (!systemPasses || !facts_.LanguageFilter(record.languageList, log_)) {
    Log(u"Wrong OS or Os language for:", record.name);
    record.state = PrereqState::StateNotApplicable;
    return;
  }
  const bool use64BitView = record.HasOption(kUse64BitViewLetter);
  const bool skipDetection = record.HasOption(kSkipDetectionLetter);
  Log(u"Searching for:", record.name);
  why.by = skipDetection ? SearchDecision::By::SkipDetection : SearchDecision::By::Criteria;
  // In the first search such a record goes on to its missing state, which NeedsAction counts as
  // work. In the re-check it returns here, before a result line is logged.
  if (recheck && skipDetection) {
    record.state = PrereqState::StateFound;
    return;
  }
  const bool found = !skipDetection && criteria_.EvaluateCriteria(record.criteria, record.op,
                                                                  use64BitView, &why.evaluated);
  record.state = found ? PrereqState::StateFound : MissingState(record.kind);
  Log(u"Search result:", StateText(record.state));
}

void CriteriaSearcher::SearchAll() {
  for (size_t i = 0; i < list_.Count(); ++i) SearchPrerequisite(i, false);
}

}  // namespace prereq
