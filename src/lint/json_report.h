// The report for tools: one JSON document with the mode, the list as the chainer reads it, the
// search on this machine when it ran, and the findings with their lines.
#pragma once

#include <string>

#include "lint/config_lint.h"
#include "lint/detection.h"
#include "lint/json_writer.h"
#include "lint/report_parts.h"

namespace prereq::lint {

// fileName as given on the command line, UTF-8.
std::string JsonReport(const LintReport& report, const std::string& fileName,
                       const ReportParts& parts);

// "tool", "version", "schema" and "file": what every document begins with.
void WriteToolMembers(JsonWriter& json, const std::string& fileName);

// "findings": one object per finding with its line, severity, code and message.
void WriteFindings(JsonWriter& json, const std::vector<Finding>& findings);

}  // namespace prereq::lint
