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
  Refused,         // the open fails with the effect's code: the answer is no file
  RangeIgnored,    // not the range asked for: the part file is no start, fetch from byte 0
  PartComplete,    // the part file already holds the whole file: nothing to read
};

struct ResponseSizes {
  uint64_t contentLength = 0;  // L; 0 when the header is missing
  bool hasContentLength = false;
  std::optional<ContentRange> contentRange;  // read for 206 and 416
  bool headless = false;  // no header line came, not even a status line: no HTTP answer
};

struct StatusEffect {
  StatusVerdict verdict;
  uint64_t expectedSize;
  uint64_t resumeOffset;
  uint32_t code = 0;  // for Refused
};

// Codes of answers that are no file.
constexpr uint32_t kErrorHttpErrorStatus = 12003;      // a status of 400 or more without a row
constexpr uint32_t kErrorHttpInvalidResponse = 12152;  // no status, or no HTTP answer

// The status table. Beyond its plain rows: a 206 without Content-Length and an authentication
// request keep the offset the request asked for, so no byte is lost or written twice; a 206 is
// the range asked for only when it has a Content-Range that starts at the offset and whose total
// is offset + length (one missing or unreadable continues nothing); a 416 whose total is the part
// file's length means the part file holds the whole file, and any other 416 to a Range request a
// stale part file; a 200 shorter than the part file starts again. 203 is taken as 200. Every
// other status is no file: 12003 from 400 on, 12156 for a redirect that is not followed (300, 305,
// or a redirect without a usable Location), 12152 for the rest (other 2xx and 3xx, and statuses
// HTTP does not define, such as 399). Sizes are 64-bit: an offset plus a length never wraps.
StatusEffect ApplyStatus(uint32_t status, const ResponseSizes& sizes, uint64_t resumeOffset,
                         uint64_t expectedSize);

}  // namespace prereq
