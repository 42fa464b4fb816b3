#include "engine/internet_shortcut.h"

#include <string>

namespace prereq {
namespace {

// The program the shell starts for the shortcut reads it when it starts: a helper that hands the
// URL on and ends, or the browser itself. It has this long before the file goes.
constexpr uint32_t kReadingTime = 10000;

}  // namespace

void OpenUrlInBrowser(Platform& platform, TextView url) {
  const Text tempFolder = platform.files.TempPath();
  if (tempFolder.empty()) return;
  const Text unique = platform.files.TempFileName(tempFolder, u"URL", 0, nullptr);
  if (unique.empty()) return;
  // The unique name reserved the place; the shortcut takes it with its own extension.
  platform.files.DeleteFile(unique);
  const Text shortcut = unique + u".url";
  uint32_t error = 0;
  auto file = platform.files.CreateFile(shortcut, win::kGenericWrite, 0, win::kCreateAlways,
                                        win::kFileAttributeNormal, &error);
  if (!file) return;
  bool exact = false;
  std::string ansiUrl = platform.systemInfo.ToAnsi(url, &exact);
  std::string text;
  text.reserve(ansiUrl.size() + 32);
  text.append("[InternetShortcut]\r\nURL=").append(ansiUrl).append("\r\n");
  // Both may carry the URL's password; the file holds it only until the browser has read it.
  WipeText(&ansiUrl);
  uint32_t written = 0;
  const bool ok = file->Write(text.data(), static_cast<uint32_t>(text.size()), &written) &&
                  written == text.size();
  file.reset();
  WipeText(&text);
  if (ok) {
    ShellExecuteInfo open;
    // The shell's work is done when the call returns, not left to a thread of its own.
    open.mask = win::kSeeMaskNoCloseProcess | win::kSeeMaskNoAsync;
    open.verb = u"open";
    open.file = shortcut;
    open.show = win::kSwShow;
    bool gotProcess = false;
    // Without a process to wait for (a running browser took the page), nothing tells when the
    // shortcut was read: it stays the whole time.
    if (platform.shell.ShellExecuteExWithin(open, kReadingTime, &error, &gotProcess) &&
        !gotProcess) {
      platform.sync.Sleep(kReadingTime);
    }
  }
  platform.files.DeleteFile(shortcut);
}

}  // namespace prereq
