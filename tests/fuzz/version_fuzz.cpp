// Version texts come from files, the registry and the configuration: any text must read safely.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/version.h"
#include "fuzz_text.h"

using prereq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const prereq::Text text = prereq::fuzz::TextOf(data, size);
  bool ok = false;
  const prereq::VersionValue v = prereq::ParseVersion(text, &ok);
  if (!ok) Require(prereq::IsZeroVersion(v));
  Require(v.major >= 0 && v.minor >= 0 && v.build >= 0 && v.revision >= 0);

  // The written form reads back, and is written the same way again.
  const prereq::Text written = prereq::FormatVersion(v);
  bool again = false;
  const prereq::VersionValue reread = prereq::ParseVersion(written, &again);
  Require(again);
  Require(prereq::FormatVersion(reread) == written);

  // The first half and the rest as two found versions and as bounds.
  const prereq::Text first = text.substr(0, text.size() / 2);
  const prereq::Text rest = text.substr(text.size() / 2);
  const prereq::VersionValue a = prereq::ParseVersion(first);
  const prereq::VersionValue b = prereq::ParseVersion(rest);
  Require(prereq::CompareVersions(a, b) == -prereq::CompareVersions(b, a));
  Require(prereq::RangeContains(a, a, a));
  prereq::RangeContains(a, b, v);
  prereq::RangeAcceptsAny(a, b, {first, rest});

  // The whole text as the one found version between the two halves as bounds: accepted exactly
  // when it reads as a version other than all zero inside the bounds, an all-zero bound absent;
  // without bounds any text is accepted.
  const bool bounded = !(prereq::IsZeroVersion(a) && prereq::IsZeroVersion(b));
  const bool inside = !prereq::IsZeroVersion(v) &&
                      (prereq::IsZeroVersion(a) || prereq::CompareVersions(a, v) <= 0) &&
                      (prereq::IsZeroVersion(b) || prereq::CompareVersions(v, b) <= 0);
  Require(prereq::RangeAcceptsAny(a, b, {text}) == (bounded ? inside : true));
  prereq::DecimalValue(text);
  return 0;
}
