/* sendtowindow CAPTION MESSAGE WPARAM LPARAM
   Sends one message (numbers, decimal or hexadecimal after "0x") to the visible dialog with that
   caption, as Windows does when it tells a program that the session ends (WM_ENDSESSION = 22).
   Prints the answer; ends with 1 when there is no such window or it did not answer in 10 s. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "platform/win32/win32_api.h"

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  HWND window = FindWindowW(L"#32770", argv[1]);
  if (window == nullptr || !IsWindowVisible(window)) return 1;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, static_cast<UINT>(wcstoul(argv[2], nullptr, 0)),
                           static_cast<WPARAM>(wcstoul(argv[3], nullptr, 0)),
                           static_cast<LPARAM>(wcstoul(argv[4], nullptr, 0)), SMTO_NORMAL, 10000,
                           &answer)) {
    return 1;
  }
  printf("%lu\n", static_cast<unsigned long>(answer));
  return 0;
}
