#include "platform/win32/process_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {

Text Win32Process::ModulePath() {
  // A path of 260 characters or more is truncated by the system; such chainer paths are not
  // supported.
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return FromWide(buffer, n);
}

}  // namespace prereq::win32
