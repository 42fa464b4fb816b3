// What a report holds besides the findings, and the version both reports name.
#pragma once

#include "lint/detection.h"

namespace prereq::lint {

struct ReportParts {
  bool quiet = false;                    // the findings only
  const Detection* detection = nullptr;  // the search on this machine, when it ran
};

// The version of prereq-lint, the same on every build.
extern const char* const kToolVersion;
// The JSON document's layout: raised when a member changes its meaning or goes away (new
// members may come without it).
constexpr int kJsonSchema = 1;

}  // namespace prereq::lint
