// The report for people: the list as the chainer reads it, the search on this machine when it
// ran, then every finding as "FILE:LINE: error: ..." as compilers write them, so editors can jump
// to the line.
#pragma once

#include <string>

#include "lint/config_lint.h"
#include "lint/detection.h"
#include "lint/report_parts.h"

namespace prereq::lint {

// fileName as given on the command line, UTF-8.
std::string TextReport(const LintReport& report, const std::string& fileName,
                       const ReportParts& parts);

// "FILE:LINE: warning: message" (no LINE for a finding about the whole file).
std::string FindingLine(const std::string& fileName, const Finding& finding);

}  // namespace prereq::lint
