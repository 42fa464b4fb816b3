#pragma once

#include "platform/process.h"

namespace prereq::win32 {

class Win32Process final : public Process {
 public:
  Text ModulePath() override;
  Text LoadString(uint32_t id) override;
};

}  // namespace prereq::win32
