// What the run will do with each prerequisite that the file does not seem to mean: never install
// it, launch its setup interactively, look for it in the temporary folder, or fetch downloads
// again after a restart, or download two files to one path.
#pragma once

#include "lint/lint_input.h"

namespace prereq::lint {

void CheckRun(const LintInput& in, Findings& out);

}  // namespace prereq::lint
