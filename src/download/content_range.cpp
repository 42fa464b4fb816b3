/*
 * Parses the header from left to right over one shared view: each helper cuts what it recognises
 * off the front and returns true, or returns false and leaves the view as it was.
 * ParseContentRange chains them, so the first mismatch yields no range, and so does text left over
 * at the end.
 */
#include "download/content_range.h"

#include "text/text_compare.h"

namespace prereq {
namespace {

// Leading decimal digits into *value; false without digits or beyond 64 bits.
bool TakeNumber(TextView* text, uint64_t* value) {
  uint64_t number = 0;
  size_t i = 0;
  for (; i < text->size() && (*text)[i] >= u'0' && (*text)[i] <= u'9'; ++i) {
    const uint64_t digit = (*text)[i] - u'0';
    // Tested before multiplying, so nothing wraps: 1844674407370955161 may still take a 5, which
    // gives the 64-bit maximum, but a 6 is refused.
    if (number > (UINT64_MAX - digit) / 10) return false;
    number = number * 10 + digit;
  }
  if (i == 0) return false;
  text->remove_prefix(i);
  *value = number;
  return true;
}

bool TakeChar(TextView* text, char16_t c) {
  if (text->empty() || text->front() != c) return false;
  text->remove_prefix(1);
  return true;
}

bool TakeUnit(TextView* text) {
  constexpr TextView kUnit = u"bytes ";
  if (!EqualIgnoringCase(text->substr(0, kUnit.size()), kUnit)) return false;
  text->remove_prefix(kUnit.size());
  return true;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(TextView text) {
  ContentRange range;
  if (!TakeUnit(&text)) return std::nullopt;
  if (TakeChar(&text, u'*')) {
    range.hasBytes = false;
  } else if (!TakeNumber(&text, &range.first) || !TakeChar(&text, u'-') ||
             !TakeNumber(&text, &range.last)) {
    return std::nullopt;
  }
  if (!TakeChar(&text, u'/')) return std::nullopt;
  if (!TakeChar(&text, u'*')) {
    uint64_t total = 0;
    if (!TakeNumber(&text, &total)) return std::nullopt;
    range.total = total;
  }
  if (!range.hasBytes && !range.total) return std::nullopt;
  if (!text.empty() || range.first > range.last) return std::nullopt;
  // Positions count from 0, so with a total of 100 the highest last is 99.
  if (range.total && range.last >= *range.total) return std::nullopt;
  return range;
}

}  // namespace prereq
