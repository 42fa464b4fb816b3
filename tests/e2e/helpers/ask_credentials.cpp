/* ask_credentials OUT LAYOUT REQUEST...
   Asks the run's credentials provider for every REQUEST (host:port:realm, with ":proxy"
   appended for a proxy) in turn as a transfer does: for a remembered pair first, then through
   the real credentials dialog. Appends
   one line per answer to OUT: "ok", the user name, the password and how the answer came
   ("once", "remember", or "remembered" without a question), separated by tabs; or "declined".
   While a dialog is open, LAYOUT holds where its controls are, rewritten whenever they move:
     origin X Y             the client area's top-left corner on the screen
     client W H
     item ID L T R B V      client coordinates; V is 1 when the control is visible
   A test tool: it prints the passwords it is given. */
#include <stdio.h>
#include <wchar.h>

#include <string>

#include "download/shared_credentials_provider.h"
#include "platform/win32/internet_win32.h"
#include "platform/win32/process_win32.h"
#include "platform/win32/ui_win32.h"
#include "platform/win32/win32_api.h"
#include "ui/credentials_dialog.h"

namespace {

const wchar_t* g_layoutPath;
DWORD g_mainThread;
volatile LONG g_done;

std::string Narrow(const prereq::Text& text) { return std::string(text.begin(), text.end()); }

void Append(const wchar_t* path, const std::string& line) {
  FILE* f = _wfopen(path, L"ab");
  if (f == nullptr) return;
  fputs((line + "\n").c_str(), f);
  fclose(f);
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16];
  if (IsWindowVisible(window) && GetClassNameW(window, name, 16) && wcscmp(name, L"#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

std::string Layout(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  POINT origin = {0, 0};
  ClientToScreen(dialog, &origin);
  char line[128];
  snprintf(line, sizeof line, "origin %ld %ld\nclient %ld %ld\n", origin.x, origin.y, client.right,
           client.bottom);
  std::string text = line;
  const int ids[] = {1067, 1061, 1062, 1063, IDOK, IDCANCEL, 0xE801, -1};
  for (int id : ids) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) continue;
    RECT r;
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    snprintf(line, sizeof line, "item %d %ld %ld %ld %ld %d\n", id, r.left, r.top, r.right,
             r.bottom, IsWindowVisible(item) ? 1 : 0);
    text += line;
  }
  return text;
}

// Rewrites LAYOUT whenever the open dialog's layout changes; replaced whole, never half written.
DWORD WINAPI WatchLayout(void*) {
  std::string last;
  const std::wstring temp = std::wstring(g_layoutPath) + L".tmp";
  while (!g_done) {
    HWND dialog = nullptr;
    EnumThreadWindows(g_mainThread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
    const std::string now = dialog ? Layout(dialog) : std::string();
    if (now != last) {
      FILE* f = _wfopen(temp.c_str(), L"wb");
      if (f != nullptr) {
        fputs(now.c_str(), f);
        fclose(f);
        MoveFileExW(temp.c_str(), g_layoutPath, MOVEFILE_REPLACE_EXISTING);
        last = now;
      }
    }
    Sleep(50);
  }
  return 0;
}

// host:port:realm[:proxy]
struct Request {
  prereq::CredentialsScope scope;
  prereq::Text url;
};

Request Parse(const wchar_t* text) {
  std::wstring rest = text;
  std::wstring parts[4];
  int n = 0;
  for (size_t colon; n < 3 && (colon = rest.find(L':')) != std::wstring::npos; ++n) {
    parts[n] = rest.substr(0, colon);
    rest = rest.substr(colon + 1);
  }
  parts[n++] = rest;
  Request request;
  request.scope.host = prereq::win32::FromWide(parts[0].data(), parts[0].size());
  request.scope.port = static_cast<uint16_t>(_wtoi(parts[1].c_str()));
  request.scope.realm = prereq::win32::FromWide(parts[2].data(), parts[2].size());
  const std::wstring url = L"http://" + parts[0] + L":" + parts[1] + L"/setup.exe";
  request.url = prereq::win32::FromWide(url.data(), url.size());
  request.scope.proxy = n == 4 && parts[3] == L"proxy";
  return request;
}

// Remembers whether the last answer came from the dialog's check box.
class Recording final : public prereq::CredentialsQuestion {
 public:
  explicit Recording(prereq::CredentialsQuestion& inner) : inner_(inner) {}
  bool Ask(prereq::WindowHandle owner, prereq::TextView host, prereq::TextView realm,
           prereq::CredentialsAnswer* answer) override {
    const bool ok = inner_.Ask(owner, host, realm, answer);
    remember = ok && answer->remember;
    return ok;
  }
  bool remember = false;

 private:
  prereq::CredentialsQuestion& inner_;
};

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const wchar_t* out = argv[1];
  g_layoutPath = argv[2];
  g_mainThread = GetCurrentThreadId();
  HANDLE watcher = CreateThread(nullptr, 0, WatchLayout, nullptr, 0, nullptr);
  prereq::win32::Win32UserInterface ui;
  prereq::win32::Win32Process process;
  prereq::win32::Win32Internet internet;
  prereq::CredentialsDialog dialog(ui, process);
  Recording question(dialog);
  prereq::SharedCredentialsProvider provider(internet, question);
  for (int i = 3; i < argc; ++i) {
    // As a transfer does: a remembered pair first.
    const Request request = Parse(argv[i]);
    prereq::Text user, password;
    if (provider.GetRememberedCredentials(request.scope, &user, &password)) {
      Append(out, "ok\t" + Narrow(user) + "\t" + Narrow(password) + "\tremembered");
    } else if (provider.AskCredentials(request.url, request.scope, 0, &user, &password)) {
      Append(out, "ok\t" + Narrow(user) + "\t" + Narrow(password) + "\t" +
                      (question.remember ? "remember" : "once"));
    } else {
      Append(out, "declined");
    }
  }
  InterlockedExchange(&g_done, 1);
  WaitForSingleObject(watcher, 5000);
  return 0;
}
