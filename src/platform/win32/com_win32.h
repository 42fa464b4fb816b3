/*
 * Declares the Windows implementation of Com; Initialize must succeed on a thread before
 * SaveLogonTask runs there.
 */
#pragma once

#include "platform/com.h"

namespace prereq::win32 {

class Win32Com final : public Com {
 public:
  int32_t Initialize() override;
  void Uninitialize() override;
  void StartServiceIfStopped(TextView name) override;
  int32_t SaveLogonTask(const LogonTask& task) override;
};

}  // namespace prereq::win32
