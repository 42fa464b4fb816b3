// prereq-lint.exe: explains a configuration and, with --detect, runs the search on this machine.
#include <cstdio>
#include <string>
#include <vector>

#include "base/paths.h"
#include "lint/lint_command.h"
#include "lint/transfer_fetcher.h"
#include "lint/utf8.h"
#include "log/error_text.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/win32_api.h"

namespace {

using prereq::Text;
using prereq::TextView;
using namespace prereq::lint;
namespace win = prereq::win;

// The system's messages in the user's language, as the chainer puts them into its log.
class WindowsTexts final : public SystemTexts {
 public:
  explicit WindowsTexts(prereq::Platform& platform) : platform_(platform) {}
  bool TextOf(uint32_t code, std::string* utf8) override {
    Text text;
    if (!platform_.systemInfo.FormatMessage(code, win::kLangUserDefault, &text)) return false;
    *utf8 = Utf8(text);
    return true;
  }

 private:
  prereq::Platform& platform_;
};

class WindowsSystem final : public LintSystem {
 public:
  explicit WindowsSystem(prereq::Platform& platform)
      : platform_(platform), fetcher_(platform), texts_(platform) {}

  // The whole file, opened as the chainer opens its configuration.
  bool ReadFile(const std::string& path, std::string* bytes, std::string* reason) override {
    uint32_t error = 0;
    auto file = platform_.files.CreateFile(FromUtf8(path), win::kGenericRead, win::kFileShareRead,
                                           win::kOpenExisting, win::kFileAttributeNormal, &error);
    if (!file) return Failed(error, reason);
    char buffer[1 << 16];
    for (;;) {
      uint32_t read = 0;
      if (!file->Read(buffer, sizeof buffer, &read)) return Failed(file->LastError(), reason);
      if (read == 0) return true;
      bytes->append(buffer, read);
    }
  }

  // The kept file stays open without write sharing meanwhile, so the system itself refuses to
  // open it for writing under any of its names.
  bool WriteFile(const std::string& path, const std::string& keep, const std::string& bytes,
                 std::string* reason) override {
    uint32_t error = 0;
    auto held = platform_.files.CreateFile(FromUtf8(keep), win::kGenericRead, win::kFileShareRead,
                                           win::kOpenExisting, win::kFileAttributeNormal, &error);
    auto file = platform_.files.CreateFile(FromUtf8(path), win::kGenericWrite, 0,
                                           win::kCreateAlways, win::kFileAttributeNormal, &error);
    if (!file && held && error == win::kErrorSharingViolation) {
      *reason =
          "it is " + keep + " itself (or another program holds it open), which stays as it is";
      return false;
    }
    if (!file) return Failed(error, reason);
    uint32_t written = 0;
    if (!file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) ||
        written != bytes.size()) {
      return Failed(file->LastError(), reason);
    }
    return true;
  }

  // Written to a new file in the target's folder, flushed, then moved over the target in one
  // step: the target is the old file or the new one, never a part.
  bool ReplaceAtomically(const std::string& path, const std::string& bytes,
                         std::string* reason) override {
    prereq::Files& files = platform_.files;
    const Text target = FullPath(FromUtf8(path));
    uint32_t error = 0;
    const Text temporary = files.TempFileName(prereq::FolderOfPath(target), u"pin", 0, &error);
    if (temporary.empty()) return Failed(error, reason);
    error = WriteWhole(temporary, bytes);
    if (error == 0) error = files.MoveOver(temporary, target);
    if (error == 0) return true;
    files.DeleteFile(temporary);
    return Failed(error, reason);
  }

  prereq::lint::Fetcher* DownloadFetcher() override { return &fetcher_; }

  // As in the chainer: COM for the shell's folders, and the search runs on this thread.
  bool Detect(const prereq::IniFile& ini, const std::string& path, Detection* out,
              std::string*) override {
    const bool com = platform_.com.Initialize() == win::kSOk;
    RunDetection(ini, platform_, FullPath(FromUtf8(path)), *out);
    if (com) platform_.com.Uninitialize();
    return true;
  }

  SystemTexts* Texts() override { return &texts_; }
  void Out(const std::string& text) override { Print(stdout, text); }
  void Err(const std::string& text) override { Print(stderr, text); }

 private:
  // 0, or the system error that stopped it.
  uint32_t WriteWhole(const Text& path, const std::string& bytes) {
    uint32_t error = 0;
    auto file = platform_.files.CreateFile(path, win::kGenericWrite, 0, win::kCreateAlways,
                                           win::kFileAttributeNormal, &error);
    if (!file) return error;
    uint32_t written = 0;
    if (!file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) ||
        written != bytes.size() || !file->Flush()) {
      return file->LastError();
    }
    return 0;
  }

  bool Failed(uint32_t error, std::string* reason) {
    std::string text = Utf8(prereq::ErrorText(platform_.systemInfo, error));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    *reason = text;
    return false;
  }

  // A relative path is taken from the current directory, as the chainer's own path never is.
  Text FullPath(const Text& path) {
    if (prereq::IsAbsolutePath(path)) return path;
    return prereq::EnsureTrailingBackslash(platform_.files.CurrentDirectory()) + path;
  }

  static void Print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }

  prereq::Platform& platform_;
  TransferFetcher fetcher_;
  WindowsTexts texts_;
};

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  // Before anything loads a library: --detect loads msi.dll and wintrust.dll.
  prereq::win32::SearchOnlyTheSystemFolderForLibraries();
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(Utf8(reinterpret_cast<const char16_t*>(argv[i])));
  prereq::win32::Win32Platform windows;
  WindowsSystem system(windows.Get());
  return RunLintCommand(words, true, system);
}
