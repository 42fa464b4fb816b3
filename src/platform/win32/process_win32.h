#pragma once

#include "platform/process.h"

namespace prereq::win32 {

class Win32Process final : public Process {
 public:
  Text ModulePath() override;
};

}  // namespace prereq::win32
