// Why a criterion searched on this machine is not met, in words an author can act on: the key
// is absent, the value is absent, the value has another type, the version is too low.
#pragma once

#include <string>

#include "config/prereq_list.h"
#include "detect/criteria.h"
#include "machine/os_facts.h"
#include "platform/registry.h"

namespace prereq::lint {

// Empty for a criterion that is met, and where there is nothing to add to what was found.
std::string WhyNotMet(Registry& registry, OsFacts& facts, const SearchCriterion& criterion,
                      const CriterionResult& result, bool use64BitView);

}  // namespace prereq::lint
