// Words for what the chainer read and decided, shared by the reports for people and for tools.
#pragma once

#include <string>

#include "config/general_options.h"
#include "config/prereq_list.h"
#include "detect/criteria_searcher.h"

namespace prereq::lint {

// "SetupFile", "Url" or "OpenSite": the key the location came from.
const char* KindKey(PrereqKind kind);
// "silent", "basic-ui" or "search-only".
const char* RunMode(const GeneralOptions& options);
// What the mode means for the run.
const char* RunModeText(const GeneralOptions& options);
// "m mandatory, i skip detection": the letters of a prerequisite's Options that mean something.
std::string OptionMeanings(TextView options);
// "every criterion must hold" for 0, "one criterion is enough" for 1, else why it never finds.
const char* OperatorText(int32_t op);
// "StateFound", ... for the codes a search stores.
const char* StateName(PrereqState state);
// "found", "must be downloaded", ...: the state in words a person reads.
const char* StateWords(PrereqState state);
// The last criterion evaluated decided the state alone (the first that failed under Operator 0,
// the first met under Operator 1).
bool DecidedByLast(const PrereqRecord& record, const SearchDecision& decision);
// What decided the state, in a sentence; it names the criterion that decided alone.
std::string DecisionText(const PrereqRecord& record, const SearchDecision& decision);
// One evaluated criterion: "SearchType1 (registry value data) met: found 2.5".
std::string CriterionOutcomeText(const PrereqRecord& record, size_t index,
                                 const CriterionResult& result);

}  // namespace prereq::lint
