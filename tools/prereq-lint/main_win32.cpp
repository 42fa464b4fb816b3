// prereq-lint.exe: explains a configuration and, with --detect, runs the search on this machine.
#include <cstdio>
#include <string>
#include <vector>

#include "base/paths.h"
#include "lint/lint_command.h"
#include "lint/utf8.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/win32_api.h"

namespace {

using prereq::Text;
using prereq::TextView;

// The whole file, opened as the chainer opens its configuration.
bool ReadWholeFile(prereq::Files& files, TextView path, std::string* bytes) {
  uint32_t error = 0;
  auto file =
      files.CreateFile(path, prereq::win::kGenericRead, prereq::win::kFileShareRead,
                       prereq::win::kOpenExisting, prereq::win::kFileAttributeNormal, &error);
  if (!file) return false;
  char buffer[1 << 16];
  for (;;) {
    uint32_t read = 0;
    if (!file->Read(buffer, sizeof buffer, &read)) return false;
    if (read == 0) return true;
    bytes->append(buffer, read);
  }
}

// A relative path is taken from the current directory, as the chainer's own path never is.
Text FullPath(prereq::Files& files, const Text& path) {
  if (prereq::IsAbsolutePath(path)) return path;
  return prereq::EnsureTrailingBackslash(files.CurrentDirectory()) + path;
}

void Print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  using namespace prereq::lint;
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(Utf8(reinterpret_cast<const char16_t*>(argv[i])));
  const LintArguments args = ParseLintArguments(words);
  if (args.help) {
    Print(stdout, LintUsage(true));
    return kExitClean;
  }
  if (!args.error.empty()) {
    Print(stderr, "prereq-lint: " + args.error + "\n" + LintUsage(true));
    return kExitErrors;
  }
  prereq::win32::Win32Platform windows;
  prereq::Platform& platform = windows.Get();
  const Text path = FromUtf8(args.path);
  std::string bytes;
  if (!ReadWholeFile(platform.files, path, &bytes)) {
    Print(stdout, UnreadableOutput(args));
    return kExitErrors;
  }
  LintReport report;
  LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
  if (!args.detect) {
    Print(stdout, LintOutput(args, report, nullptr));
    return ExitCode(report);
  }
  // As in the chainer: COM for the shell's folders, and the search runs on this thread.
  const bool com = platform.com.Initialize() == prereq::win::kSOk;
  Detection detection;
  RunDetection(report.ini, platform, FullPath(platform.files, path), detection);
  Print(stdout, LintOutput(args, report, &detection));
  if (com) platform.com.Uninitialize();
  return ExitCode(report);
}
