// Digests written as text: two lower-case hexadecimal characters per byte, high nibble first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prereq {

inline std::string HexText(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace prereq
