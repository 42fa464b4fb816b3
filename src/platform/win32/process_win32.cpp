#include "platform/win32/process_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

// The first Windows NT versions lack the tool-help functions: they are looked up, not imported.
LateBound<decltype(&CreateToolhelp32Snapshot)> g_snapshot{L"kernel32.dll",
                                                          "CreateToolhelp32Snapshot"};
LateBound<decltype(&Process32FirstW)> g_firstProcess{L"kernel32.dll", "Process32FirstW"};
LateBound<decltype(&Process32NextW)> g_nextProcess{L"kernel32.dll", "Process32NextW"};

}  // namespace

Text Win32Process::ModulePath() {
  // A path of 260 characters or more is truncated by the system; such chainer paths are not
  // supported.
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return FromWide(buffer, n);
}

Text Win32Process::LoadString(uint32_t id) {
  // The string table's texts are short; a longer one is cut at the buffer's end.
  wchar_t buffer[512];
  const int n = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 512);
  return n > 0 ? FromWide(buffer, static_cast<size_t>(n)) : Text();
}

bool Win32Process::ListProcesses(std::vector<ProcessEntry>* entries) {
  auto snapshot = g_snapshot.Get();
  auto first = g_firstProcess.Get();
  auto next = g_nextProcess.Get();
  if (snapshot == nullptr) return false;
  OwnedHandle list(snapshot(TH32CS_SNAPPROCESS, 0));
  if (list.Get() == INVALID_HANDLE_VALUE) return false;
  std::vector<ProcessEntry> found;
  if (first != nullptr && next != nullptr) {
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = first(list.Get(), &entry); more; more = next(list.Get(), &entry)) {
      found.push_back({entry.th32ProcessID, FromWide(entry.szExeFile, wcslen(entry.szExeFile))});
    }
  }
  *entries = std::move(found);
  return true;
}

bool Win32Process::TerminateProcess(uint32_t processId, uint32_t exitCode) {
  OwnedHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  return process.Get() != nullptr && ::TerminateProcess(process.Get(), exitCode) != 0;
}

uint32_t Win32Process::EnablePrivilege(TextView name) {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) {
    return GetLastError();
  }
  OwnedHandle token(opened);
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, Wide(name).c_str(), &privileges.Privileges[0].Luid)) {
    return GetLastError();
  }
  // It succeeds also when the token lacks the privilege; only the last error tells.
  AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
  return GetLastError();
}

bool Win32Process::ExitWindowsEx(uint32_t flags, uint32_t reason) {
  return ::ExitWindowsEx(flags, reason) != 0;
}

}  // namespace prereq::win32
