// A log message built from pieces appended in order, with no separator between them.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "text/text_format.h"

namespace prereq {

class LogLine {
 public:
  LogLine& Add(TextView text) {
    text_.append(text);
    return *this;
  }
  // A null text appends nothing.
  LogLine& Add(const char16_t* text) {
    if (text != nullptr) text_.append(text);
    return *this;
  }
  LogLine& Add(uint32_t number) {
    text_.append(FormatText(u"%lu", {number}));
    return *this;
  }
  LogLine& Add(bool value) {
    text_.append(value ? u"true" : u"false");
    return *this;
  }

  const Text& text() const { return text_; }
  // Implicit: a line is written where a message goes.
  operator TextView() const { return text_; }  // NOLINT(google-explicit-constructor)

 private:
  Text text_;
};

}  // namespace prereq
