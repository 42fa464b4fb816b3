// The command line of prereq-lint and what it prints, the same on every build.
#pragma once

#include <string>
#include <vector>

#include "lint/config_lint.h"
#include "lint/detection.h"

namespace prereq::lint {

struct LintArguments {
  bool json = false;
  bool detect = false;
  bool help = false;
  std::string path;   // UTF-8
  std::string error;  // not empty when the command line is wrong
};

// The arguments after the program's name, UTF-8.
LintArguments ParseLintArguments(const std::vector<std::string>& args);

// The help text; detectAvailable says whether this build can search the machine.
std::string LintUsage(bool detectAvailable);

// The report of the chosen kind for the file.
std::string LintOutput(const LintArguments& args, const LintReport& report,
                       const Detection* detection);

// "FILE: error: cannot read the file" in the form of the chosen kind, for a file that cannot
// be read at all.
std::string UnreadableOutput(const LintArguments& args);

}  // namespace prereq::lint
