// Kernel process services: the module's own path.
#pragma once

#include "platform/types.h"

namespace prereq {

class Process {
 public:
  virtual ~Process() = default;
  // GetModuleFileNameW(null) into a buffer of 260 characters, taken up to the returned length.
  virtual Text ModulePath() = 0;
};

}  // namespace prereq
