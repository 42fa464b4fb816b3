// Where the chainer's reading of the list ends and what it drops without a word; names listed
// twice, parents that name no prerequisite, and parents that go round in a cycle.
#pragma once

#include "lint/lint_input.h"

namespace prereq::lint {

void CheckListEnd(const LintInput& in, Findings& out);
void CheckNames(const LintInput& in, Findings& out);
// The entry of the list section that looks like the App key whose absence ends the list
// (Ap150 where App150 is missing); null when there is none.
const IniEntry* MistypedStopKey(const LintInput& in);

}  // namespace prereq::lint
