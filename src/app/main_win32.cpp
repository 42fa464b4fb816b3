// The Windows GUI entry point of prereq.exe.
#include "app/entry.h"
#include "platform/win32/platform_win32.h"

namespace {

// Defined before the log, so destroyed after it: the log's closing entry still has its services.
prereq::win32::Win32Platform g_platform;

// Lives for the whole process: its closing entry is written after the entry function returns.
struct ProcessLog {
  prereq::ChainerLog log{g_platform.Get().files, g_platform.Get().systemInfo,
                         g_platform.Get().sync};
  ~ProcessLog() { log.CloseLog(); }
} g_processLog;

}  // namespace

extern "C" int __stdcall wWinMain(void*, void*, wchar_t*, int) {
  return prereq::RunChainer(g_platform.Get(), g_processLog.log);
}
