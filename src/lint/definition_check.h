// The values of one prerequisite's definition: option letters, numbers, search types and their
// comparisons, system and language lists, digests, references, and downloads nobody checks.
#pragma once

#include "lint/finding.h"
#include "lint/listed_prerequisites.h"

namespace prereq::lint {

void CheckDefinition(const ListedPrerequisite& p, Findings& out);

}  // namespace prereq::lint
