// The report for tools: one JSON document with the mode, the list as the chainer reads it, the
// search on this machine when it ran, and the findings with their lines.
#pragma once

#include <string>

#include "lint/config_lint.h"
#include "lint/detection.h"

namespace prereq::lint {

// detection may be null. fileName as given on the command line, UTF-8.
std::string JsonReport(const LintReport& report, const std::string& fileName,
                       const Detection* detection);

}  // namespace prereq::lint
