// What the status of an HTTP answer means for the transfer: the size to expect, the offset the
// data starts at, and whether the open goes on.
#pragma once

#include <cstdint>
#include <optional>

#include "download/content_range.h"

namespace prereq {

enum class StatusVerdict {
  GoOn,            // go on with the outcome of the send
  NothingToFetch,  // TransferNothingToFetch
  NotModified,     // TransferNotModified
  AuthRequired,    // the outcome becomes TransferAuthFailed until credentials are given
  Forbidden,       // TransferForbidden
  NotFound,        // TransferNotFound
};

struct ResponseSizes {
  uint32_t contentLength = 0;  // L; 0 when the header is missing
  bool hasContentLength = false;
  std::optional<ContentRange> contentRange;
};

struct StatusEffect {
  StatusVerdict verdict;
  uint32_t expectedSize;
  uint32_t resumeOffset;
};

// The status table. Beyond its plain rows: a 206 without Content-Length and an authentication
// request keep the offset the request asked for, so no byte is lost or written twice; and a 416
// to a request with a "Range" line means the part file already holds the whole file.
StatusEffect ApplyStatus(uint32_t status, const ResponseSizes& sizes, uint32_t resumeOffset,
                         uint32_t expectedSize);

}  // namespace prereq
