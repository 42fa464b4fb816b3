// The prerequisite run: search, decide, let the engine work, judge the reboot, give the result.
#pragma once

#include <cstdint>

#include "config/prereq_list.h"
#include "detect/prerequisite_searcher.h"

namespace prereq {

class ChainerApp;

// Result codes of the run, which become the chainer's exit code.
constexpr int32_t kResultDone = 0;
constexpr int32_t kResultMandatoryMissing = 1;
constexpr int32_t kResultRebootPending = -1;

int32_t RunPrerequisites(ChainerApp& app, PrereqList& list, PrerequisiteSearcher& searcher);

}  // namespace prereq
