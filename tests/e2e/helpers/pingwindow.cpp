/* pingwindow CAPTION ITEM INTERVAL_MS TIMEOUT_MS
   A probe of a window's responsiveness: waits for a visible dialog with that caption that holds
   the control ITEM (the start-up and the progress window share their caption), then every
   INTERVAL_MS asks the dialog's control ITEM for its text (WM_GETTEXT by SendMessageTimeout,
   which the window's thread must answer) and times the answer, until the window is gone or
   TIMEOUT_MS have passed. Prints one line per probe, "<ms since shown> <wait ms> <text>", then
   "probes=N max_wait_ms=W shown_ms=S text_ms=T": how long the window showed, and how long
   it showed its last text. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>

#include "platform/win32/win32_api.h"

namespace {

double NowMs() {
  static LARGE_INTEGER frequency;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND WaitForWindow(const wchar_t* caption, int item, double deadline) {
  while (NowMs() < deadline) {
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", caption); window != nullptr;
         window = FindWindowExW(nullptr, window, L"#32770", caption)) {
      if (IsWindowVisible(window) && GetDlgItem(window, item) != nullptr) return window;
    }
    Sleep(2);
  }
  return nullptr;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  const int item = _wtoi(argv[2]);
  const double interval = _wtoi(argv[3]);
  const double deadline = NowMs() + _wtoi(argv[4]);
  HWND window = WaitForWindow(argv[1], item, deadline);
  if (window == nullptr) {
    printf("no window\n");
    return 1;
  }
  const double shown = NowMs();
  HWND control = GetDlgItem(window, item);
  int probes = 0;
  double maxWait = 0;
  double textSince = shown;
  std::wstring lastText;
  while (IsWindow(window) && NowMs() < deadline) {
    const double asked = NowMs();
    wchar_t text[512];
    DWORD_PTR copied = 0;
    const bool answered =
        SendMessageTimeoutW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                            10000, &copied) != 0;
    const double wait = NowMs() - asked;
    // Gone while asked: what came back was no answer of the window.
    if (!IsWindow(window)) break;
    if (!answered) copied = 0;
    ++probes;
    if (wait > maxWait) maxWait = wait;
    const std::wstring now(text, answered ? copied : 0);
    if (answered && now != lastText) {
      lastText = now;
      textSince = asked;
    }
    printf("%.0f %.1f %ls\n", asked - shown, wait, now.c_str());
    const double next = asked + interval - NowMs();
    if (next > 0) Sleep(static_cast<DWORD>(next));
  }
  const double gone = NowMs();
  printf("probes=%d max_wait_ms=%.1f shown_ms=%.0f text_ms=%.0f\n", probes, maxWait, gone - shown,
         gone - textSince);
  return 0;
}
