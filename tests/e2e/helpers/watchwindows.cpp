/* watchwindows OUTFILE TIMEOUT_MS
   Records what the dialog windows on the desktop show, as a user would read them: every few
   milliseconds it takes each visible top-level dialog (class "#32770") with its caption and
   its controls (id, class, text; a progress bar's range and position), and writes a line to
   OUTFILE (UTF-8) each time that picture changes: "<ms since start>\t<picture>", or
   "<ms>\t-" when no dialog shows. Writes "ready" first. Ends after TIMEOUT_MS, or once a file
   named OUTFILE.stop exists. Texts are read as the system keeps them, before and after the
   bars; a progress bar is asked by message with a time limit ("?" when its thread does not
   answer), so a busy window never stops the watch. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "platform/win32/win32_api.h"
// clang-format off
#include <commctrl.h>
// clang-format on

namespace {

constexpr UINT kAnswerLimitMs = 200;

// The text the system keeps for the window, read without a message: what it shows even while
// its thread is busy.
std::wstring TextOf(HWND window) {
  wchar_t buffer[1400];
  const int copied = InternalGetWindowText(window, buffer, sizeof buffer / sizeof *buffer);
  return std::wstring(buffer, copied > 0 ? static_cast<size_t>(copied) : 0);
}

bool Ask(HWND window, UINT message, WPARAM w, DWORD_PTR* answer) {
  return SendMessageTimeoutW(window, message, w, 0, SMTO_ABORTIFHUNG, kAnswerLimitMs, answer) != 0;
}

std::wstring Progress(HWND bar) {
  DWORD_PTR low = 0, high = 0, pos = 0;
  if (!Ask(bar, PBM_GETRANGE, TRUE, &low) || !Ask(bar, PBM_GETRANGE, FALSE, &high) ||
      !Ask(bar, PBM_GETPOS, 0, &pos)) {
    return L"?";
  }
  wchar_t text[64];
  swprintf(text, 64, L"%lu-%lu:%lu", static_cast<unsigned long>(low),
           static_cast<unsigned long>(high), static_cast<unsigned long>(pos));
  return text;
}

// A control of a dialog and its window class, read once per picture.
struct Control {
  HWND handle;
  wchar_t kind[64];
  bool IsBar() const { return _wcsicmp(kind, PROGRESS_CLASSW) == 0; }
};

BOOL CALLBACK CollectControl(HWND handle, LPARAM out) {
  Control control{handle, {}};
  GetClassNameW(handle, control.kind, 64);
  reinterpret_cast<std::vector<Control>*>(out)->push_back(control);
  return TRUE;
}

BOOL CALLBACK AddDialog(HWND window, LPARAM out) {
  wchar_t kind[64];
  GetClassNameW(window, kind, 64);
  if (wcscmp(kind, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  std::vector<Control> controls;
  EnumChildWindows(window, CollectControl, reinterpret_cast<LPARAM>(&controls));
  // The texts, the bars, and the texts again, until the texts stayed the same around the bars:
  // a bar answers when the window's thread is between two of its updates, which may change the
  // text and the bar in either order, so only then do the bars go with the texts.
  std::vector<std::wstring> shown(controls.size());
  for (int attempt = 0; attempt < 10; ++attempt) {
    for (size_t i = 0; i < controls.size(); ++i) {
      if (!controls[i].IsBar()) shown[i] = TextOf(controls[i].handle);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].IsBar()) shown[i] = Progress(controls[i].handle);
    }
    bool same = true;
    for (size_t i = 0; i < controls.size() && same; ++i) {
      same = controls[i].IsBar() || shown[i] == TextOf(controls[i].handle);
    }
    if (same) break;
  }
  std::wstring dialog = L"{" + TextOf(window) + L"}";
  for (size_t i = 0; i < controls.size(); ++i) {
    wchar_t id[16];
    swprintf(id, 16, L"%d", GetDlgCtrlID(controls[i].handle));
    dialog += L" [";
    dialog += id;
    dialog += L":";
    dialog += controls[i].kind;
    dialog += L":";
    dialog += shown[i];
    dialog += L"]";
  }
  // A window that went while it was read is not part of the picture.
  if (!IsWindow(window) || !IsWindowVisible(window)) return TRUE;
  auto& picture = *reinterpret_cast<std::wstring*>(out);
  if (!picture.empty()) picture += L" || ";
  picture += dialog;
  return TRUE;
}

void WriteLine(FILE* out, DWORD ms, const std::wstring& picture) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, picture.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, picture.c_str(), -1, &utf8[0], size, nullptr, nullptr);
  fprintf(out, "%lu\t%s\n", static_cast<unsigned long>(ms), utf8.c_str());
  fflush(out);
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  FILE* out = _wfopen(argv[1], L"w");
  if (out == nullptr) return 3;
  const std::wstring stop = std::wstring(argv[1]) + L".stop";
  const DWORD limit = static_cast<DWORD>(_wtoi(argv[2]));
  fprintf(out, "ready\n");
  fflush(out);
  const DWORD start = GetTickCount();
  std::wstring last = L"\x1";
  while (GetTickCount() - start < limit &&
         GetFileAttributesW(stop.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::wstring picture;
    EnumWindows(AddDialog, reinterpret_cast<LPARAM>(&picture));
    if (picture.empty()) picture = L"-";
    if (picture != last) {
      WriteLine(out, GetTickCount() - start, picture);
      last = picture;
    }
    Sleep(5);
  }
  fclose(out);
  return 0;
}
