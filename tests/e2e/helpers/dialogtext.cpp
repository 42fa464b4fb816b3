/* dialogtext CAPTION ID
   Prints, in UTF-8, the text of control ID in the dialog of another process that is shown with
   this caption: what a test cannot read from the screen. Exit code 1 when there is no such
   dialog or control. */
#include <stdio.h>
#include <wchar.h>

#include <string>

#include "platform/win32/win32_api.h"

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  HWND dialog = FindWindowW(L"#32770", argv[1]);
  HWND item = dialog != nullptr ? GetDlgItem(dialog, _wtoi(argv[2])) : nullptr;
  if (item == nullptr) return 1;
  wchar_t text[2048];
  const int length = GetWindowTextW(item, text, 2048);
  char out[8192];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, out, sizeof out, nullptr, nullptr);
  fwrite(out, 1, size, stdout);
  return 0;
}
