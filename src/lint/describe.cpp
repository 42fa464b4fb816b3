/*
 * Turns enums, option letters and search results into English words for the reports, and keeps no
 * state of its own. The lookups are switches or comparisons whose last branch takes whatever value
 * is left over. DecisionText combines the others: it words a filter or a skipped search first,
 * then an empty criteria list, and then asks DecidedByLast whether one criterion settled the
 * state, which CriterionOutcomeText describes.
 */
#include "lint/describe.h"

#include "lint/search_types.h"
#include "lint/utf8.h"
#include "lint/value_rules.h"

namespace prereq::lint {

const char* KindKey(PrereqKind kind) {
  switch (kind) {
    case PrereqKind::KindUrl:
      return "Url";
    case PrereqKind::KindOpenSite:
      return "OpenSite";
    default:
      return "SetupFile";
  }
}

// Silent is tested first, so options that pass both tests report "silent". RunModeText tests in
// the same order; the two must stay in step, or the name and its explanation would disagree.
const char* RunMode(const GeneralOptions& options) {
  if (IsSilentMode(options)) return "silent";
  return IsBasicUiMode(options) ? "basic-ui" : "search-only";
}

const char* RunModeText(const GeneralOptions& options) {
  if (IsSilentMode(options)) return "silent (\"q\" in Options)";
  if (IsBasicUiMode(options)) return "basic UI (\"b\" in Options)";
  return "search only: with neither \"q\" nor \"b\" in Options the chainer searches and logs but "
         "runs nothing";
}

std::string OptionMeanings(TextView options) {
  // What the run does with the prerequisite comes before how it is searched.
  std::string out;
  // The output follows the order of this array, not that of Options: "im" and "mi" read the same.
  // A repeated letter shows once, and a letter outside the array is passed over.
  for (char16_t letter :
       {kMandatoryLetter, kRebootLetter, kSkipDetectionLetter, kUse64BitViewLetter}) {
    if (options.find(letter) == TextView::npos) continue;
    if (!out.empty()) out += ", ";
    // The cast to char keeps the letter only if it is ASCII, which a letter added to the array
    // must be too.
    out += std::string(1, static_cast<char>(letter)) + " " + PrerequisiteLetterMeaning(letter);
  }
  return out;
}

const char* OperatorText(int32_t op) {
  if (op == 0) return "every criterion must hold";
  if (op == 1) return "one criterion is enough";
  return "every criterion is searched and the prerequisite is never found";
}

const char* StateName(PrereqState state) {
  switch (state) {
    case PrereqState::StateFound:
      return "StateFound";
    case PrereqState::StateInstallFromPackage:
      return "StateInstallFromPackage";
    case PrereqState::StateMustDownload:
      return "StateMustDownload";
    case PrereqState::StateOpenSite:
      return "StateOpenSite";
    case PrereqState::StateNotApplicable:
      return "StateNotApplicable";
    default:
      return "StateUndefined";
  }
}

const char* StateWords(PrereqState state) {
  switch (state) {
    case PrereqState::StateFound:
      return "found";
    case PrereqState::StateInstallFromPackage:
      return "must be installed from the package";
    case PrereqState::StateMustDownload:
      return "must be downloaded";
    case PrereqState::StateOpenSite:
      return "must be downloaded by hand from its site";
    case PrereqState::StateNotApplicable:
      return "not applicable here";
    default:
      return "not searched";
  }
}

// The index counts from 0 while the keys count from 1, so index 0 prints as SearchType1. It must
// be below the number of criteria in the record, as nothing checks it here.
std::string CriterionOutcomeText(const PrereqRecord& record, size_t index,
                                 const CriterionResult& result) {
  const SearchCriterion& criterion = record.criteria[index];
  // The name may be null, so it is tested before it joins the string: appending a null pointer to
  // a std::string is undefined.
  const char* name = SearchTypeName(criterion.type);
  std::string out = "SearchType" + std::to_string(index + 1) + "=" +
                    std::to_string(criterion.type) + " (" +
                    (name != nullptr ? name : "no search type, always met") + ") " +
                    (result.met ? "met" : "not met");
  // Found items take precedence over the value text; with neither, the sentence ends at "met" or
  // "not met".
  if (!result.found.empty()) {
    out += ": found";
    for (size_t i = 0; i < result.found.size(); ++i)
      out += (i ? ", " : " ") + Quoted(result.found[i]);
  } else if (!result.valueText.empty()) {
    out += ": the value reads " + Quoted(result.valueText);
  }
  return out;
}

// Looks at the last result alone. Under Operator 0, met, met, not met gives true, but three met
// give false, because they decided together. Any Operator besides 0 and 1 gives false.
bool DecidedByLast(const PrereqRecord& record, const SearchDecision& decision) {
  if (decision.by != SearchDecision::By::Criteria || decision.evaluated.empty()) return false;
  const bool lastMet = decision.evaluated.back().met;
  return (record.op == 0 && !lastMet) || (record.op == 1 && lastMet);
}

std::string DecisionText(const PrereqRecord& record, const SearchDecision& decision) {
  using By = SearchDecision::By;
  switch (decision.by) {
    case By::SystemFilter:
      return "the version list of this Windows family excludes this system";
    case By::LanguageFilter:
      return "LanguageList does not name the system's language";
    case By::SkipDetection:
      return "\"i\" in Options: never searched, missing at the first search";
    case By::NotSearchedAgain:
      return "not searched again";
    case By::Criteria:
      break;
  }
  // Must come before the subtraction below, which would wrap around to a huge index for an empty
  // list.
  if (decision.evaluated.empty()) {
    return "no criteria: with Operator " + std::to_string(record.op) +
           (record.op == 0 ? " that counts as found" : " that counts as missing");
  }
  const size_t last = decision.evaluated.size() - 1;
  if (DecidedByLast(record, decision)) {
    return "decided by " + CriterionOutcomeText(record, last, decision.evaluated[last]);
  }
  const std::string count = std::to_string(decision.evaluated.size());
  // DecidedByLast was false, so under Operator 0 the last criterion was met too: three evaluated
  // give "every criterion met (3)".
  if (record.op == 0) return "every criterion met (" + count + ")";
  if (record.op == 1) return "no criterion met (" + count + ")";
  return "Operator " + std::to_string(record.op) + ": " + OperatorText(record.op);
}

}  // namespace prereq::lint
