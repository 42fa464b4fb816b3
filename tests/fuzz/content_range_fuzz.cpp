// Content-Range comes from a server: any text must read safely, and what reads is a sound range.
#include <cstddef>
#include <cstdint>

#include "download/content_range.h"
#include "fuzz_text.h"
#include "text/text_format.h"

using prereq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const prereq::Text text = prereq::fuzz::TextOf(data, size);
  const std::optional<prereq::ContentRange> range = prereq::ParseContentRange(text);
  if (!range) return 0;
  Require(range->first <= range->last);
  // last counts from 0, so 0-499 needs a total of at least 500. The form without bytes has last 0
  // and so needs a total above 0.
  if (range->total) Require(range->last < *range->total);
  // Written plainly, it reads back the same.
  if (!range->hasBytes) Require(range->first == 0 && range->last == 0 && range->total);
  const prereq::Text bytes = range->hasBytes ? prereq::UnsignedDecimal(range->first) + u"-" +
                                                   prereq::UnsignedDecimal(range->last)
                                             : prereq::Text(u"*");
  // 0-499 with a total of 1234 becomes "bytes 0-499/1234", and an absent total is written as *.
  // Both sides are never * at once, since the check above demands a total when there are no bytes.
  const prereq::Text written =
      u"bytes " + bytes + u"/" +
      (range->total ? prereq::UnsignedDecimal(*range->total) : prereq::Text(u"*"));
  const std::optional<prereq::ContentRange> again = prereq::ParseContentRange(written);
  Require(again && again->hasBytes == range->hasBytes && again->first == range->first &&
          again->last == range->last && again->total == range->total);
  return 0;
}
