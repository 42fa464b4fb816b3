// Version values: four signed 32-bit parts, read from text, written back, compared, and tested
// against the bounds of a search criterion. Pure functions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace prereq {

struct VersionValue {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t build = 0;
  int32_t revision = 0;
  bool operator==(const VersionValue& other) const {
    return major == other.major && minor == other.minor && build == other.build &&
           revision == other.revision;
  }
  bool operator!=(const VersionValue& other) const { return !(*this == other); }
};

// All four parts are 0.
bool IsZeroVersion(const VersionValue& v);
// All four parts are 0, or all four are 65535: a bound that is not there.
bool IsUnsetBound(const VersionValue& v);

// Up to four runs of digits, whatever separates them and whatever precedes the first; the rest
// of the text after the fourth is ignored. *ok (when given) is false, and the value all zero, for
// a text without digits and when a part would exceed 2147483647.
VersionValue ParseVersion(TextView text, bool* ok = nullptr);
// The parts up to the last one that is neither 0 nor 65535, at least two, joined by '.';
// "0.0.0.0" when every part is 0 or 65535.
Text FormatVersion(const VersionValue& v);
// -1, 0 or 1 as a is lower than, equal to or higher than b, part by part.
int CompareVersions(const VersionValue& a, const VersionValue& b);

// min <= v <= max, a bound of all 0 or all 65535 counting as absent.
bool RangeContains(const VersionValue& min, const VersionValue& max, const VersionValue& v);
// Some text of the list reads as a version other than all zero within min..max, an all-zero
// bound counting as absent; with neither bound any text at all is accepted.
bool RangeAcceptsAny(const VersionValue& min, const VersionValue& max,
                     const std::vector<Text>& texts);

// Leading spaces, an optional '-', an optional '+', then decimal digits up to the first other
// character; modulo 2^32 as a signed number; 0 without digits.
int32_t DecimalValue(TextView text);

}  // namespace prereq
