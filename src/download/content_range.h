// The Content-Range header of a partial answer, "bytes first-last/total" with total possibly "*",
// or of a 416 answer, "bytes */total".
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace prereq {

struct ContentRange {
  bool hasBytes = true;  // false for "bytes */total": first and last are then 0
  uint64_t first = 0;
  uint64_t last = 0;
  std::optional<uint64_t> total;  // none for "*"
};

// None unless the text is exactly "bytes first-last/total" or "bytes */total" with decimal numbers
// that fit 64 bits, first not above last, and last below a known total ("bytes " in any case).
std::optional<ContentRange> ParseContentRange(TextView text);

}  // namespace prereq
