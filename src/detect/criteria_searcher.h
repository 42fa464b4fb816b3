// Deciding for each prerequisite whether an acceptable version is already on the machine: the
// system and language filters, the criteria, and the state that follows, with its log lines.
#pragma once

#include <cstddef>

#include "config/prereq_list.h"
#include "detect/criteria.h"
#include "detect/prerequisite_searcher.h"
#include "log/chainer_log.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"
#include "platform/installer.h"
#include "platform/platform.h"

namespace prereq {

// What decided a prerequisite's state in one search.
struct SearchDecision {
  enum class By {
    NotSearchedAgain,  // already not applicable
    SystemFilter,      // the version list of the running family rejects this Windows
    LanguageFilter,    // the language list does not name the system's language
    SkipDetection,     // "i" in Options: never searched
    Criteria,          // the criteria under the Operator (none at all included)
  };
  By by = By::Criteria;
  // For By::Criteria: each criterion evaluated, in order; the last one decided.
  std::vector<CriterionResult> evaluated;
};

// Keeps no state between calls: its only effect is the state code of the record searched.
class CriteriaSearcher final : public PrerequisiteSearcher {
 public:
  CriteriaSearcher(PrereqList& list, Platform& platform, Installer& installer,
                   ValueFormatter& formatter, OsFacts& facts, ChainerLog& log)
      : list_(list), facts_(facts), log_(log), criteria_(platform, installer, formatter, facts) {}

  // Stores the state of the record at index: PrereqState::StateNotApplicable when a filter rejects
  // it (and then for the rest of the run), otherwise found or the missing state of its kind. In a
  // re-check, a record that skips detection counts as found.
  void SearchPrerequisite(size_t index, bool recheck) override {
    SearchPrerequisite(index, recheck, nullptr);
  }
  // The same search; *decision (when given) tells what decided.
  void SearchPrerequisite(size_t index, bool recheck, SearchDecision* decision);
  void SearchAll() override;

  bool EvaluateCriteria(const std::vector<SearchCriterion>& criteria, int32_t op,
                        bool use64BitView) {
    return criteria_.EvaluateCriteria(criteria, op, use64BitView);
  }

 private:
  void Log(const char16_t* label, TextView text);

  PrereqList& list_;
  OsFacts& facts_;
  ChainerLog& log_;
  CriteriaEvaluator criteria_;
};

}  // namespace prereq
