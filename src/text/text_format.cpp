/*
 * Builds UTF-16 text from patterns, numbers and narrow constants. FormatText walks the pattern
 * once and takes the next argument for each conversion it recognises. Digits renders the numbers
 * for it and for the decimal helpers; it sees only unsigned magnitudes, so its callers add the
 * minus sign.
 */
#include "text/text_format.h"

namespace prereq {
namespace {

Text Digits(uint64_t value, unsigned base, size_t width) {
  // A 64-bit value has at most 20 decimal digits. Padding goes straight to the result, so a large
  // width cannot overrun the buffer.
  char16_t buffer[24];
  size_t n = 0;
  do {
    const unsigned digit = static_cast<unsigned>(value % base);
    buffer[n++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
    value /= base;
  } while (value != 0);
  Text out;
  for (size_t i = n; i < width; ++i) out.push_back(u'0');
  while (n != 0) out.push_back(buffer[--n]);
  return out;
}

}  // namespace

Text SignedDecimal(int64_t value) {
  if (value >= 0) return Digits(static_cast<uint64_t>(value), 10, 0);
  // Negated as unsigned, because the lowest int64_t has no positive counterpart.
  return u"-" + Digits(0 - static_cast<uint64_t>(value), 10, 0);
}

Text UnsignedDecimal(uint64_t value) { return Digits(value, 10, 0); }

Text AsciiText(const char* text) {
  Text out;
  for (; *text != 0; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

Text FormatText(TextView pattern, std::initializer_list<FormatArg> args) {
  Text out;
  const FormatArg* next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'%') {
      out.push_back(pattern[i]);
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t width = 0;
    while (j < pattern.size() && pattern[j] >= u'0' && pattern[j] <= u'9') {
      width = width * 10 + (pattern[j] - u'0');
      ++j;
    }
    if (j < pattern.size() && pattern[j] == u'l') ++j;
    const bool wide = pattern.substr(j, 3) == u"I64";
    if (wide) j += 3;
    const char16_t conversion = j < pattern.size() ? pattern[j] : u'\0';
    const bool known =
        conversion == u's' || conversion == u'd' || conversion == u'u' || conversion == u'x';
    // Only the percent sign is written and i stays on it, so the loop copies the rest as plain
    // text: "%5q" comes out as "%5q".
    if (!known || next == args.end()) {
      out.push_back(u'%');
      continue;
    }
    const FormatArg& arg = *next++;
    if (conversion == u's') {
      // An argument of the wrong kind is used up but writes nothing.
      if (arg.kind() == FormatArg::Kind::Words) out.append(arg.text());
    } else if (arg.kind() != FormatArg::Kind::Words) {
      const int64_t n = arg.number();
      if (conversion == u'd') {
        // Narrowed like the C library's %d: the argument is a 32-bit int.
        const int32_t v = static_cast<int32_t>(n);
        // The minus sign counts towards the width: "%04d" with -7 pads to three digits and gives
        // "-007".
        Text digits = Digits(v < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(v)) : v, 10,
                             width > 0 && v < 0 ? width - 1 : width);
        out.append(v < 0 ? u"-" + digits : digits);
      } else {
        const uint64_t v = wide ? static_cast<uint64_t>(n) : static_cast<uint32_t>(n);
        out.append(Digits(v, conversion == u'x' ? 16 : 10, width));
      }
    }
    i = j;
  }
  return out;
}

}  // namespace prereq
