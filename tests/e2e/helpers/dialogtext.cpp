/* dialogtext CAPTION --handle       prints the dialog's window handle (decimal): which dialog it
                                    is, where X may give a later one the same window id
   dialogtext CAPTION ID            prints the text of control ID, in UTF-8
   dialogtext CAPTION ID --set TEXT sets it (TEXT in UTF-8 as given on the command line)
   dialogtext CAPTION ID --click    clicks it, as a button
   dialogtext CAPTION --send MESSAGE WPARAM LPARAM
                                    sends the message (numbers, decimal or hexadecimal after
                                    "0x") to the visible dialog itself, as Windows does when it
                                    tells a program that the session ends (WM_ENDSESSION = 22),
                                    and prints the answer
   Works on the dialog of another process that is shown with this caption: what a test cannot
   read from the screen, and input that must arrive whole however busy the machine is. Exit
   code 1 when there is no such dialog or control or it did not answer in 10 s, 2 on bad
   arguments. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>

#include "platform/win32/win32_api.h"

namespace {

bool Send(HWND item, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* answer) {
  return SendMessageTimeoutW(item, message, wparam, lparam, SMTO_NORMAL, 10000, answer) != 0;
}

bool Send(HWND item, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR answer = 0;
  return Send(item, message, wparam, lparam, &answer);
}

int SendToDialog(HWND dialog, wchar_t** numbers) {
  if (!IsWindowVisible(dialog)) return 1;
  DWORD_PTR answer = 0;
  if (!Send(dialog, static_cast<UINT>(wcstoul(numbers[0], nullptr, 0)),
            static_cast<WPARAM>(wcstoul(numbers[1], nullptr, 0)),
            static_cast<LPARAM>(wcstoul(numbers[2], nullptr, 0)), &answer)) {
    return 1;
  }
  printf("%lu\n", static_cast<unsigned long>(answer));
  return 0;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 6) return 2;
  HWND dialog = FindWindowW(L"#32770", argv[1]);
  if (argc == 3 && wcscmp(argv[2], L"--handle") == 0) {
    if (dialog == nullptr || !IsWindowVisible(dialog)) return 1;
    printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(dialog)));
    return 0;
  }
  if (wcscmp(argv[2], L"--send") == 0) {
    if (argc != 6) return 2;
    return dialog != nullptr ? SendToDialog(dialog, argv + 3) : 1;
  }
  if (argc == 6) return 2;
  HWND item = dialog != nullptr ? GetDlgItem(dialog, _wtoi(argv[2])) : nullptr;
  if (item == nullptr) return 1;
  if (argc == 5 && wcscmp(argv[3], L"--set") == 0) {
    return Send(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4])) ? 0 : 1;
  }
  if (argc == 4 && wcscmp(argv[3], L"--click") == 0) return Send(item, BM_CLICK, 0, 0) ? 0 : 1;
  if (argc != 3) return 2;
  // WM_GETTEXT itself: GetWindowText gives only a window's caption when the window belongs to
  // another process, which for an edit control is not what it holds.
  wchar_t text[2048];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(item, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                           10000, &length)) {
    return 1;
  }
  char out[8192];
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, int(length), out, sizeof out, nullptr, nullptr);
  fwrite(out, 1, size, stdout);
  return 0;
}
