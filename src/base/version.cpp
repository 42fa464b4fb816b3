/*
 * Reads version text into four numeric parts and compares them from the most significant down. The
 * range tests build on ParseVersion and CompareVersions, and their bounds are inclusive. They
 * differ in what an absent bound is: RangeContains also takes all 65535 for one, whereas
 * RangeAcceptsAny takes only all zero.
 */
#include "base/version.h"

#include "text/text_format.h"

namespace prereq {
namespace {

constexpr int kParts = 4;
constexpr int32_t kUnsetPart = 65535;
constexpr int32_t kLargestPart = 2147483647;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The index must lie in 0 to 3; neither this nor PartOf checks it.
int32_t* PartAt(VersionValue& v, int index) {
  int32_t* parts[kParts] = {&v.major, &v.minor, &v.build, &v.revision};
  return parts[index];
}

int32_t PartOf(const VersionValue& v, int index) {
  const int32_t parts[kParts] = {v.major, v.minor, v.build, v.revision};
  return parts[index];
}

bool AllPartsAre(const VersionValue& v, int32_t value) {
  for (int i = 0; i < kParts; ++i) {
    if (PartOf(v, i) != value) return false;
  }
  return true;
}

}  // namespace

bool IsZeroVersion(const VersionValue& v) { return AllPartsAre(v, 0); }

// The parts must agree: a mix of 0 and 65535 is a real bound.
bool IsUnsetBound(const VersionValue& v) { return AllPartsAre(v, 0) || AllPartsAre(v, kUnsetPart); }

VersionValue ParseVersion(TextView text, bool* ok) {
  if (ok != nullptr) *ok = false;
  size_t i = 0;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  if (i == text.size()) return VersionValue();

  VersionValue v;
  // Any run of other characters ends a part, so "v1.2-rc3" reads as 1, 2, 3 and 0. Parts the text
  // does not reach stay 0.
  for (int part = 0; part < kParts && i < text.size(); ++part) {
    int32_t* value = PartAt(v, part);
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      const int32_t digit = text[i] - u'0';
      // Tested before multiplying, since signed overflow is undefined. With 214748364 read so far,
      // a 7 still fits and gives 2147483647, while an 8 lowers the limit to 214748363 and the
      // whole text is refused.
      if (*value > (kLargestPart - digit) / 10) return VersionValue();
      *value = *value * 10 + digit;
    }
    while (i < text.size() && !IsDigit(text[i])) ++i;
  }
  if (ok != nullptr) *ok = true;
  return v;
}

Text FormatVersion(const VersionValue& v) {
  int last = -1;
  for (int i = 0; i < kParts; ++i) {
    const int32_t part = PartOf(v, i);
    if (part != 0 && part != kUnsetPart) last = i;
  }
  if (last < 0) return u"0.0.0.0";
  if (last < 1) last = 1;
  Text out;
  for (int i = 0; i <= last; ++i) {
    if (i > 0) out.push_back(u'.');
    out.append(SignedDecimal(PartOf(v, i)));
  }
  return out;
}

int CompareVersions(const VersionValue& a, const VersionValue& b) {
  for (int i = 0; i < kParts; ++i) {
    // The first differing part decides, as a number: 1.10 is higher than 1.9.
    if (PartOf(a, i) != PartOf(b, i)) return PartOf(a, i) < PartOf(b, i) ? -1 : 1;
  }
  return 0;
}

bool RangeContains(const VersionValue& min, const VersionValue& max, const VersionValue& v) {
  if (IsUnsetBound(min) && IsUnsetBound(max)) return true;
  if (!IsUnsetBound(min) && CompareVersions(min, v) > 0) return false;
  if (!IsUnsetBound(max) && CompareVersions(max, v) < 0) return false;
  return true;
}

bool RangeAcceptsAny(const VersionValue& min, const VersionValue& max,
                     const std::vector<Text>& texts) {
  if (texts.empty()) return false;
  // Decided before any text is parsed, so even a text without digits is accepted here.
  if (IsZeroVersion(min) && IsZeroVersion(max)) return true;
  for (const Text& text : texts) {
    const VersionValue found = ParseVersion(text);
    // A text that cannot be read also parses as all zero, so this skips it without asking for ok.
    if (IsZeroVersion(found)) continue;
    if (!IsZeroVersion(min) && CompareVersions(min, found) > 0) continue;
    // With bounds 2.0 and 3.0, "1.5" was passed over above and "2.3" is accepted here; one match
    // is enough.
    if (IsZeroVersion(max) || CompareVersions(found, max) <= 0) return true;
  }
  return false;
}

int32_t DecimalValue(TextView text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  if (i < text.size() && text[i] == u'+') ++i;
  uint32_t value = 0;  // wraps modulo 2^32 by design
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10u + (text[i] - u'0');
  // Negating while unsigned is defined for every value, so "-2147483648" yields the lowest
  // int32_t. Without a sign, "4294967295" comes out as -1.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace prereq
