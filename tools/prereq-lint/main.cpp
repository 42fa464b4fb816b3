// prereq-lint for build servers: explains a configuration without a Windows machine.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "curl_fetcher.h"
#include "lint/lint_command.h"

namespace {

using namespace prereq::lint;

// Implements the lint command's file access with C and POSIX calls. Failures get their reason from
// errno through Failed, so errno has to survive any cleanup in between.
class HostSystem final : public LintSystem {
 public:
  bool ReadFile(const std::string& path, std::string* bytes, std::string* reason) override {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return Failed(reason);
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    // Saved because fclose may change errno. What was read before an error stays appended to
    // bytes.
    const int error = errno;
    std::fclose(file);
    errno = error;
    return ok || Failed(reason);
  }

  bool WriteFile(const std::string& path, const std::string& keep, const std::string& bytes,
                 std::string* reason) override {
    // Device and inode are compared, not names, so a link to the kept file is recognised too. This
    // must come before fopen, whose "wb" mode empties the file at once. If either file does not
    // exist, there is nothing to protect.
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
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = error;
    return (written && closed) || Failed(reason);
  }

  // Written to a new file beside the target, flushed to disk, given the target's permissions, and
  // renamed over it: a reader sees the old file or the new one, never a part. A symbolic link
  // stays a link: the file it points to is replaced.
  bool ReplaceAtomically(const std::string& path, const std::string& bytes,
                         std::string* reason) override {
    char resolved[PATH_MAX];
    const std::string target = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    // mkstemp replaces the six X in place, so this string then names the new file. It lies in the
    // target's folder because rename cannot cross file systems.
    std::string temporary = target + ".pin-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return Failed(reason);
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from done; a call interrupted by a
    // signal is repeated.
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // mkstemp creates the file for its owner alone, hence the copied permissions; the mask 07777
    // leaves out the file type bits. fsync comes before the rename, so the new name never refers
    // to data not yet flushed.
    bool ok =
        done == bytes.size() && (!exists || fchmod(fd, old.st_mode & 07777) == 0) && fsync(fd) == 0;
    const int error = errno;
    // close stands first so that it runs even when ok is already false; otherwise the descriptor
    // would leak.
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    const int failure = ok ? errno : error;
    unlink(temporary.c_str());
    errno = failure;
    return Failed(reason);
  }

  prereq::lint::Fetcher* DownloadFetcher() override { return &fetcher_; }

  bool Detect(const prereq::IniFile&, const std::string&, Detection*,
              std::string* reason) override {
    *reason =
        "--detect searches the machine it runs on: run prereq-lint.exe on the Windows machine";
    return false;
  }

  void Out(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  void Err(const std::string& text) override { std::fwrite(text.data(), 1, text.size(), stderr); }

 private:
  CurlFetcher fetcher_;

  static bool Failed(std::string* reason) {
    *reason = std::strerror(errno);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Building the system also builds its CurlFetcher, so libcurl is set up before the command runs
  // and cleaned up when main returns.
  HostSystem system;
  return RunLintCommand(std::vector<std::string>(argv + 1, argv + argc), false, system);
}
