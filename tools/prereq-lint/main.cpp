// prereq-lint for build servers: explains a configuration without a Windows machine.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lint/lint_command.h"

namespace {

using namespace prereq::lint;

class HostSystem final : public LintSystem {
 public:
  bool ReadFile(const std::string& path, std::string* bytes, std::string* reason) override {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return Failed(reason);
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return ok || Failed(reason);
  }

  bool WriteFile(const std::string& path, const std::string& keep, const std::string& bytes,
                 std::string* reason) override {
    struct stat target {};
    struct stat kept {};
    if (stat(path.c_str(), &target) == 0 && stat(keep.c_str(), &kept) == 0 &&
        target.st_dev == kept.st_dev && target.st_ino == kept.st_ino) {
      *reason = "it is " + keep + " itself, which stays as it is";
      return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return Failed(reason);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = error;
    return (written && closed) || Failed(reason);
  }

  bool Detect(const prereq::IniFile&, const std::string&, Detection*,
              std::string* reason) override {
    *reason =
        "--detect searches the machine it runs on: run prereq-lint.exe on the Windows machine";
    return false;
  }

  void Out(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  void Err(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), stderr); }

 private:
  static bool Failed(std::string* reason) {
    *reason = std::strerror(errno);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  HostSystem system;
  return RunLintCommand(std::vector<std::string>(argv + 1, argv + argc), false, system);
}
