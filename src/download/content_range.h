// The Content-Range header of a partial answer: "bytes first-last/total", total possibly "*".
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace prereq {

struct ContentRange {
  uint32_t first = 0;
  uint32_t last = 0;
  std::optional<uint32_t> total;  // none for "*"
};

// None unless the text is exactly "bytes first-last/total" with decimal numbers that fit 32 bits,
// first not above last, and last below a known total ("bytes " in any case).
std::optional<ContentRange> ParseContentRange(TextView text);

}  // namespace prereq
