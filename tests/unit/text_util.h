// Helpers for building test input: UTF-16LE bytes and file images from UTF-8 literals.
#pragma once

#include <string>

#include "platform/types.h"

namespace prereq::testing {

// Widens ASCII and UTF-8 text to UTF-16 code units (BMP and surrogate pairs).
inline Text U(const std::string& utf8) {
  Text out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// The code units as UTF-16LE bytes, with no mark and no terminating NUL.
inline std::string Utf16Bytes(TextView text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// The bytes of a UTF-16LE file: FF FE, then the code units.
inline std::string Utf16File(TextView text, bool mark = true) {
  return (mark ? std::string("\xFF\xFE", 2) : std::string()) + Utf16Bytes(text);
}

// For readable failure messages.
inline std::string Narrow(TextView text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace prereq::testing
