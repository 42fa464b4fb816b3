#include "download/validate_download.h"

#include <string>

#include "base/file_signature.h"
#include "base/file_system.h"
#include "download/file_digest.h"
#include "log/chainer_log.h"
#include "text/text_compare.h"

namespace prereq {
namespace {

// How one digest is configured: its characters and whether the text may go on after them.
struct DigestRule {
  bool (*digestOf)(Files& files, TextView path, std::string* hex);
  size_t characters;
  bool moreAllowed;
};

// Whatever follows the 32nd character of an MD5 text is not looked at; a SHA-256 text must be
// the digest and nothing else.
constexpr DigestRule kMd5Rule{FileMd5Hex, 32, true};
constexpr DigestRule kSha256Rule{FileSha256Hex, 64, false};

// A text of the wrong length never matches, whatever the digest.
bool LengthFits(TextView expected, const DigestRule& rule) {
  return expected.size() >= rule.characters &&
         (rule.moreAllowed || expected.size() == rule.characters);
}

bool TextMatches(TextView expected, const std::string& digest, const DigestRule& rule) {
  return LengthFits(expected, rule) && digest.size() == rule.characters &&
         EqualIgnoringCase(expected.substr(0, rule.characters), Text(digest.begin(), digest.end()));
}

// The configured text against the file's digest. A text of the wrong length is refused before
// the file is read.
bool DigestMatches(Files& files, TextView path, TextView expected, const DigestRule& rule) {
  if (!LengthFits(expected, rule)) return false;
  std::string digest;
  if (!rule.digestOf(files, path, &digest)) return false;
  return TextMatches(expected, digest, rule);
}

}  // namespace

bool Md5TextMatches(TextView expected, const std::string& digest) {
  return TextMatches(expected, digest, kMd5Rule);
}

bool Sha256TextMatches(TextView expected, const std::string& digest) {
  return TextMatches(expected, digest, kSha256Rule);
}

DownloadChecks ChecksOf(const PrereqRecord& record) {
  return {static_cast<uint32_t>(record.exactSize), record.md5, record.sha256, record.signedBy};
}

bool ValidateDownload(Platform& platform, TextView path, const DownloadChecks& checks) {
  Files& files = platform.files;
  if (checks.exactSize != 0 && FileSizeOf(files, path) != checks.exactSize) return false;
  if (!checks.md5.empty() && !DigestMatches(files, path, checks.md5, kMd5Rule)) return false;
  if (!checks.sha256.empty() && !DigestMatches(files, path, checks.sha256, kSha256Rule)) {
    return false;
  }
  if (!checks.signedBy.empty() && CheckSigner(platform.trust, path, checks.signedBy) != 0) {
    return false;
  }
  return true;
}

void LogDownloadVerdict(ChainerLog& log, bool accepted) {
  if (log.IsLoggingOn()) log.WriteEntry(accepted ? kLogDownloadAccepted : kLogDownloadRejected);
}

}  // namespace prereq
