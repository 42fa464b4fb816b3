// The Windows GUI entry point of prereq.exe.
#include "app/entry.h"
#include "platform/win32/late_bound.h"
#include "platform/win32/platform_win32.h"

namespace {

// First of all, before any service is made: every library loaded from here on, by the program or
// by the system on its behalf, comes from the system folder (its imports are mapped from there).
const bool g_librariesFromSystemFolder = prereq::win32::SearchOnlyTheSystemFolderForLibraries();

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
