/*
 * Converts between UTF-16 and UTF-8 without ever failing: what cannot be converted becomes U+FFFD
 * and the conversion goes on. Utf8 joins surrogate pairs into code points and has Append write
 * their bytes; FromUtf8 takes code points one by one from NextCodePoint and splits the large ones
 * into pairs again.
 */
#include "lint/utf8.h"

namespace prereq::lint {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Writes one to four bytes by the size of cp. U+20AC takes three: E2 from the top 4 bits, then 82
// and AC with 6 bits each. Callers must not pass a surrogate, since nothing here rejects it.
void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point that starts at text[*i], moving *i past it; U+FFFD, with *bad set, for bytes
// that are not UTF-8.
uint32_t NextCodePoint(std::string_view text, size_t* i, bool* bad) {
  const auto lead = static_cast<unsigned char>(text[(*i)++]);
  if (lead < 0x80) return lead;
  *bad = true;
  // The number of bytes that must follow the lead. C0 and C1 could only start overlong forms, and
  // F5 and above would pass U+10FFFF, so they count as bad at once, as does a stray continuation
  // byte.
  const size_t extra = lead >= 0xF0 && lead < 0xF5   ? 3
                       : lead >= 0xE0 && lead < 0xF0 ? 2
                       : lead >= 0xC2 && lead < 0xE0 ? 1
                                                     : 0;
  if (extra == 0) return kReplacement;
  // Keeps the payload bits of the lead: 5, 4 or 3 of them for 1, 2 or 3 following bytes.
  uint32_t cp = lead & (0x3Fu >> extra);
  for (size_t k = 0; k < extra; ++k) {
    if (*i >= text.size()) return kReplacement;
    const auto next = static_cast<unsigned char>(text[*i]);
    // The byte that does not fit is not consumed, so it is read next as a lead of its own: E2 41
    // gives U+FFFD and then 'A'.
    if ((next & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (next & 0x3Fu);
    ++*i;
  }
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values past Unicode's end. E0 80 80 decodes to 0, below
  // the 0x800 that three bytes must reach, and becomes a single U+FFFD.
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  *bad = false;
  return cp;
}

}  // namespace

std::string Utf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The second half is skipped here,
    // as the loop itself moves on by one unit only.
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
      Append(out, 0x10000 + ((c - 0xD800u) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else {
      Append(out, IsHigh(c) || IsLow(c) ? kReplacement : c);
    }
  }
  return out;
}

Text FromUtf8(std::string_view text, bool* allValid) {
  Text out;
  // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
  out.reserve(text.size());
  bool valid = true;
  for (size_t i = 0; i < text.size();) {
    bool bad = false;
    const uint32_t cp = NextCodePoint(text, &i, &bad);
    // Judged by the flag and not by the code point, because a properly encoded U+FFFD in the input
    // is valid.
    valid = valid && !bad;
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  if (allValid != nullptr) *allValid = valid;
  return out;
}

std::string Quoted(TextView text) { return "'" + Utf8(text) + "'"; }

}  // namespace prereq::lint
