// Accepting or rejecting a downloaded file by its expected size and digests.
#pragma once

#include <cstdint>
#include <string>

#include "config/prereq_list.h"
#include "platform/platform.h"
#include "platform/types.h"

namespace prereq {

class ChainerLog;

constexpr char16_t kLogDownloadAccepted[] = u"Downloaded file was accepted.";
constexpr char16_t kLogDownloadRejected[] = u"Downloaded file was rejected.(Invalid size or MD5).";

// What a downloaded file must match; a value of 0 or an empty text is not checked.
struct DownloadChecks {
  uint32_t exactSize = 0;
  Text md5;
  Text sha256;
  Text signedBy;  // the signers' names, separated by '|'
};

DownloadChecks ChecksOf(const PrereqRecord& record);

// True (accept) when the file passes every check that is asked for: the low 32 bits of its size
// (a file that cannot be opened has size 0), then its MD5 digest, then its SHA-256 digest, then
// its Authenticode signature by one of the signers.
bool ValidateDownload(Platform& platform, TextView path, const DownloadChecks& checks);

// Whether a configured MD5 or SHA256 text accepts a file of that digest (lower-case hexadecimal,
// empty when the file has none): either case; an MD5 text's characters after the 32nd are not
// looked at; a SHA256 text must be the 64 characters and nothing else.
bool Md5TextMatches(TextView expected, const std::string& digest);
bool Sha256TextMatches(TextView expected, const std::string& digest);

// The verdict's log line, when logging is on.
void LogDownloadVerdict(ChainerLog& log, bool accepted);

}  // namespace prereq
