// Accepting or rejecting a downloaded file by its expected size and digests.
#pragma once

#include <cstdint>
#include <string>

#include "config/file_checks.h"
#include "platform/platform.h"
#include "platform/types.h"

namespace prereq {

class ChainerLog;

constexpr char16_t kLogDownloadAccepted[] = u"Downloaded file was accepted.";
constexpr char16_t kLogDownloadRejected[] = u"Downloaded file was rejected.(Invalid size or MD5).";

// 0 when the file open in `file` (at path) passes every check that is asked for, each read
// through that handle: the low 32 bits of its size (ERROR_INVALID_DATA otherwise), then its MD5
// digest, then its SHA-256 digest (CRYPT_E_HASH_VALUE for either), then its Authenticode
// signature by one of the signers (the result of CheckSigner).
uint32_t CheckOpenedFile(Trust& trust, FileHandle& file, TextView path, const FileChecks& checks);

// True (accept) when no check is asked for, or when the file, opened for reading with read
// sharing only, passes CheckOpenedFile. A file that cannot be opened fails every check.
bool ValidateDownload(Platform& platform, TextView path, const FileChecks& checks);

// Whether a configured MD5 or SHA256 text accepts a file of that digest (lower-case hexadecimal,
// empty when the file has none): either case; an MD5 text's characters after the 32nd are not
// looked at; a SHA256 text must be the 64 characters and nothing else.
bool Md5TextMatches(TextView expected, const std::string& digest);
bool Sha256TextMatches(TextView expected, const std::string& digest);

// The verdict's log line, when logging is on.
void LogDownloadVerdict(ChainerLog& log, bool accepted);

}  // namespace prereq
