#pragma once

#include "platform/system_info.h"

namespace prereq::win32 {

class Win32SystemInfo final : public SystemInfo {
 public:
  LocalTime GetLocalTime() override;
  OsVersionRecord GetVersionEx() override;
  bool FormatMessage(uint32_t code, uint32_t language, Text* text) override;
  std::string ToAnsi(TextView text, bool* exact) override;
};

}  // namespace prereq::win32
