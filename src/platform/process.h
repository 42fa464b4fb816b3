// The process's own module: its path and the texts of its string table.
#pragma once

#include "platform/types.h"

namespace prereq {

class Process {
 public:
  virtual ~Process() = default;
  // GetModuleFileNameW(null) into a buffer of 260 characters, taken up to the returned length.
  virtual Text ModulePath() = 0;
  // LoadStringW(this module, id) with a buffer of 512 characters; empty when the table has no
  // such string.
  virtual Text LoadString(uint32_t id) = 0;
};

}  // namespace prereq
