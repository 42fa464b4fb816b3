// Sections and keys the chainer never reads: keys it does not know (likely typos), keys and
// sections written twice (only the first counts), numbered criterion keys after a gap.
#pragma once

#include "lint/lint_input.h"

namespace prereq::lint {

void CheckSectionsAndKeys(const LintInput& in, Findings& out);
// Criterion keys of a definition that its reading never reaches.
void CheckCriterionNumbering(const ListedPrerequisite& p, Findings& out);

}  // namespace prereq::lint
