/*
 * Declares the process services, from the program's own path and strings to ending processes and
 * Windows, as overrides without state of their own.
 */
#pragma once

#include "platform/process.h"

namespace prereq::win32 {

class Win32Process final : public Process {
 public:
  Text ModulePath() override;
  Text LoadString(uint32_t id) override;
  bool ListProcesses(std::vector<ProcessEntry>* entries) override;
  bool TerminateProcess(uint32_t processId, uint32_t exitCode) override;
  uint32_t EnablePrivilege(TextView name) override;
  bool ExitWindowsEx(uint32_t flags, uint32_t reason) override;
};

}  // namespace prereq::win32
