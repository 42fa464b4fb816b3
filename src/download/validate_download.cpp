#include "download/validate_download.h"

#include <memory>
#include <string>

#include "base/file_signature.h"
#include "download/file_digest.h"
#include "log/chainer_log.h"
#include "text/text_compare.h"

namespace prereq {
namespace {

// How one digest is configured: its characters and whether the text may go on after them.
struct DigestRule {
  bool (*digestOf)(FileHandle& file, std::string* hex);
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

// The configured text against the digest of the open file. A text of the wrong length is
// refused before the file is read.
bool DigestMatches(FileHandle& file, TextView expected, const DigestRule& rule) {
  if (!LengthFits(expected, rule)) return false;
  std::string digest;
  if (!rule.digestOf(file, &digest)) return false;
  return TextMatches(expected, digest, rule);
}

}  // namespace

bool Md5TextMatches(TextView expected, const std::string& digest) {
  return TextMatches(expected, digest, kMd5Rule);
}

bool Sha256TextMatches(TextView expected, const std::string& digest) {
  return TextMatches(expected, digest, kSha256Rule);
}

uint32_t CheckOpenedFile(Trust& trust, FileHandle& file, TextView path, const FileChecks& checks) {
  if (checks.exactSize != 0 && file.SizeLow() != checks.exactSize) return win::kErrorInvalidData;
  if (!checks.md5.empty() && !DigestMatches(file, checks.md5, kMd5Rule)) {
    return win::kCryptEHashValue;
  }
  if (!checks.sha256.empty() && !DigestMatches(file, checks.sha256, kSha256Rule)) {
    return win::kCryptEHashValue;
  }
  if (!checks.signedBy.empty()) return CheckSigner(trust, file, path, checks.signedBy);
  return 0;
}

bool ValidateDownload(Platform& platform, TextView path, const FileChecks& checks) {
  if (!checks.Any()) return true;
  uint32_t error = 0;
  const std::unique_ptr<FileHandle> file =
      platform.files.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                                win::kFileAttributeNormal, &error);
  return file != nullptr && CheckOpenedFile(platform.trust, *file, path, checks) == 0;
}

void LogDownloadVerdict(ChainerLog& log, bool accepted) {
  if (log.IsLoggingOn()) log.WriteEntry(accepted ? kLogDownloadAccepted : kLogDownloadRejected);
}

}  // namespace prereq
