// Process services: the module's own path and the texts of its string table, the process
// list of the Windows 9x family, ending a process, the privileges of the process's token, and
// restarting Windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace prereq {

// One entry of the tool-help process list (PROCESSENTRY32W, the parts the logic reads).
struct ProcessEntry {
  uint32_t processId = 0;
  Text exeFile;  // the full path on the Windows 9x family, the file name alone on NT
};

class Process {
 public:
  virtual ~Process() = default;
  // GetModuleFileNameW(null) into a buffer of 260 characters, taken up to the returned length.
  virtual Text ModulePath() = 0;
  // LoadStringW(this module, id) with a buffer of 512 characters; empty when the table has no
  // such string.
  virtual Text LoadString(uint32_t id) = 0;
  // CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS), Process32FirstW and Process32NextW, each looked
  // up by name in "kernel32.dll" on first use and kept; the snapshot is closed again. True and
  // *entries every process in the list's order (none when a walking function is missing); false,
  // *entries untouched, when CreateToolhelp32Snapshot is missing or the snapshot fails.
  virtual bool ListProcesses(std::vector<ProcessEntry>* entries) = 0;
  // OpenProcess(PROCESS_TERMINATE) and TerminateProcess with the exit code: true when the process
  // was told to end.
  virtual bool TerminateProcess(uint32_t processId, uint32_t exitCode) = 0;
  // Enables one privilege of the current process's token: OpenProcessToken(TOKEN_ADJUST_PRIVILEGES
  // | TOKEN_QUERY), LookupPrivilegeValueW on the local system, AdjustTokenPrivileges (one
  // privilege, SE_PRIVILEGE_ENABLED, no previous state asked for), the token closed. 0 when the
  // privilege is enabled; otherwise the error of the open or the lookup, or the thread's last
  // error after AdjustTokenPrivileges when it is not 0 (ERROR_NOT_ALL_ASSIGNED when the account
  // does not hold the privilege).
  virtual uint32_t EnablePrivilege(TextView name) = 0;
  // ExitWindowsEx(flags, reason): true when Windows accepted the request; the shutdown then goes
  // on asynchronously while this process runs on.
  virtual bool ExitWindowsEx(uint32_t flags, uint32_t reason) = 0;
};

}  // namespace prereq
