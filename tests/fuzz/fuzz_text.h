// Fuzzer input as text: one byte per UTF-16 code unit, so backslashes, dots, colons and digits
// are one byte away from each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/types.h"

namespace prereq::fuzz {

inline Text TextOf(const uint8_t* data, size_t size) {
  Text text;
  text.reserve(size);
  for (size_t i = 0; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
  return text;
}

// A check that holds for every input; a broken one stops the run with the input saved.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace prereq::fuzz
