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

Text Win32Process::LoadString(uint32_t id) {
  // The string table's texts are short; a longer one is cut at the buffer's end.
  wchar_t buffer[512];
  const int n = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 512);
  return n > 0 ? FromWide(buffer, static_cast<size_t>(n)) : Text();
}

}  // namespace prereq::win32
