// The body of the Windows entry function, on the platform seam.
#pragma once

#include <cstdint>

#include "log/chainer_log.h"
#include "platform/platform.h"

namespace prereq {

// Runs the chainer once and returns its exit code. The log's closing entry is written by the
// caller after this returns.
int32_t RunChainer(Platform& platform, ChainerLog& log);

}  // namespace prereq
