// The Windows GUI entry point of prereq.exe.
#include "app/entry.h"
#include "platform/win32/platform_win32.h"

namespace {

// Lives for the whole process: its closing entry is written after the entry function returns.
struct ProcessLog {
  prereq::ChainerLog log;
  ~ProcessLog() { log.CloseLog(); }
} g_processLog;

}  // namespace

extern "C" int __stdcall wWinMain(void*, void*, wchar_t*, int) {
  prereq::win32::Win32Platform platform;
  return prereq::RunChainer(platform.Get(), g_processLog.log);
}
