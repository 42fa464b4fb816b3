#pragma once

#include "platform/com.h"

namespace prereq::win32 {

class Win32Com final : public Com {
 public:
  int32_t Initialize() override;
  void Uninitialize() override;
};

}  // namespace prereq::win32
