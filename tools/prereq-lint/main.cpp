// prereq-lint for build servers: explains a configuration without a Windows machine.
#include <cstdio>
#include <string>
#include <vector>

#include "lint/lint_command.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

void Print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace prereq::lint;
  const LintArguments args = ParseLintArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (args.help) {
    Print(stdout, LintUsage(false));
    return kExitClean;
  }
  if (!args.error.empty()) {
    Print(stderr, "prereq-lint: " + args.error + "\n" + LintUsage(false));
    return kExitErrors;
  }
  if (args.detect) {
    Print(stderr,
          "prereq-lint: --detect searches the machine it runs on: run prereq-lint.exe "
          "on the Windows machine\n");
    return kExitErrors;
  }
  std::string bytes;
  if (!ReadWholeFile(args.path, &bytes)) {
    Print(stdout, UnreadableOutput(args));
    return kExitErrors;
  }
  LintReport report;
  LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
  Print(stdout, LintOutput(args, report, nullptr));
  return ExitCode(report);
}
