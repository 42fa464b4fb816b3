// Accepting or rejecting a downloaded file by its expected size and digests.
#pragma once

#include <cstdint>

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

// The verdict's log line, when logging is on.
void LogDownloadVerdict(ChainerLog& log, bool accepted);

}  // namespace prereq
