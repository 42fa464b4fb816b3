// Text helpers for fakes: Windows compares paths and registry names without regard to case.
#pragma once

#include "platform/types.h"

namespace prereq::fake {

inline char16_t FoldCase(char16_t c) { return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c; }

inline Text Folded(TextView text) {
  Text result(text);
  for (char16_t& c : result) c = FoldCase(c);
  return result;
}

}  // namespace prereq::fake
