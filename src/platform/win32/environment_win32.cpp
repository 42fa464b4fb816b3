#include "platform/win32/environment_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {

bool Win32Environment::Variable(TextView name, Text* value) {
  const std::wstring wideName = Wide(name);
  std::wstring buffer(MAX_PATH, L'\0');
  // The variable may change between calls; a few rounds are enough for any real growth.
  for (int attempt = 0; attempt < 4; ++attempt) {
    SetLastError(ERROR_SUCCESS);
    DWORD n =
        GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      // 0 is both "not set" and "set to an empty value"; only the error tells them apart.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value->clear();
      return true;
    }
    // A value that does not fit returns the size it needs, its terminator included.
    if (n < buffer.size()) {
      *value = FromWide(buffer.data(), n);
      return true;
    }
    buffer.assign(n, L'\0');
  }
  return false;
}

Text Win32Environment::SystemDirectory() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return Text();
  return FromWide(buffer, n);
}

Text Win32Environment::WindowsDirectory() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return Text();
  return FromWide(buffer, n);
}

bool Win32Environment::UserName(Text* name) {
  wchar_t buffer[100];
  DWORD length = 100;  // in characters; out with the terminator counted
  if (!GetUserNameW(buffer, &length) || length == 0) return false;
  *name = FromWide(buffer, length - 1);
  return true;
}

}  // namespace prereq::win32
