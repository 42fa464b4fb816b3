// printf-like formatting of UTF-16 text that means the same on every build: "%s" is always a
// Text argument, numbers are decimal or hexadecimal with an optional zero-padded width.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/types.h"

namespace prereq {

class FormatArg {
 public:
  // Implicit, so that a call reads like printf: FormatText(u"%s %d", {name, count}).
  // NOLINTBEGIN(google-explicit-constructor)
  FormatArg(TextView text) : kind_(Kind::Words), text_(text) {}
  FormatArg(const Text& text) : kind_(Kind::Words), text_(text) {}
  FormatArg(const char16_t* text) : kind_(Kind::Words), text_(text ? TextView(text) : TextView()) {}
  FormatArg(int32_t n) : kind_(Kind::Signed), number_(n) {}
  FormatArg(uint32_t n) : kind_(Kind::Unsigned), number_(n) {}
  FormatArg(uint64_t n) : kind_(Kind::Unsigned), number_(static_cast<int64_t>(n)) {}
  // NOLINTEND(google-explicit-constructor)

  enum class Kind { Words, Signed, Unsigned };
  Kind kind() const { return kind_; }
  TextView text() const { return text_; }
  int64_t number() const { return number_; }

 private:
  Kind kind_;
  TextView text_;
  int64_t number_ = 0;
};

// Conversions: %s, %d, %u, %lu, %ld, %x, each with an optional width of zero-padded digits
// ("%04d", "%02d", "%04x"); %I64u and %I64x take all 64 bits of the number, where the others
// take its low 32; "%%" writes one percent sign. A conversion without an argument left,
// or an unknown one, is copied as it stands.
Text FormatText(TextView pattern, std::initializer_list<FormatArg> args);

Text SignedDecimal(int64_t value);
Text UnsignedDecimal(uint64_t value);

// Widens ASCII text (program constants) to UTF-16.
Text AsciiText(const char* text);

}  // namespace prereq
