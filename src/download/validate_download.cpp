#include "download/validate_download.h"

#include <string>

#include "base/file_system.h"
#include "download/file_digest.h"
#include "log/chainer_log.h"

namespace prereq {
namespace {

constexpr size_t kMd5Characters = 32;
constexpr size_t kSha256Characters = 64;

char16_t LowerHexLetter(char16_t c) { return c >= u'A' && c <= u'F' ? c - u'A' + u'a' : c; }

// The first count characters of the configured text against the digest: an upper-case A to F
// counts as its lower-case form, every other character must be equal.
bool SameDigits(TextView expected, const std::string& digest, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (LowerHexLetter(expected[i]) != char16_t(digest[i])) return false;
  }
  return true;
}

// Whatever follows the 32nd character of the configured text is not looked at.
bool Md5Matches(Files& files, TextView path, TextView expected) {
  std::string digest;
  if (!FileMd5Hex(files, path, &digest)) return false;
  if (expected.size() < kMd5Characters) return false;
  return SameDigits(expected, digest, kMd5Characters);
}

// The whole configured text must be the digest, in either case.
bool Sha256Matches(Files& files, TextView path, TextView expected) {
  if (expected.size() != kSha256Characters) return false;
  std::string digest;
  if (!FileSha256Hex(files, path, &digest)) return false;
  return SameDigits(expected, digest, kSha256Characters);
}

}  // namespace

DownloadChecks ChecksOf(const PrereqRecord& record) {
  return {static_cast<uint32_t>(record.exactSize), record.md5, record.sha256};
}

bool ValidateDownload(Files& files, TextView path, const DownloadChecks& checks) {
  if (checks.exactSize != 0 && FileSizeOf(files, path) != checks.exactSize) return false;
  if (!checks.md5.empty() && !Md5Matches(files, path, checks.md5)) return false;
  if (!checks.sha256.empty() && !Sha256Matches(files, path, checks.sha256)) return false;
  return true;
}

void LogDownloadVerdict(ChainerLog& log, bool accepted) {
  if (log.IsLoggingOn()) log.WriteEntry(accepted ? kLogDownloadAccepted : kLogDownloadRejected);
}

}  // namespace prereq
