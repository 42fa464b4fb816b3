/*
 * Pins down how version text becomes four numbers, how these are written back, compared and held
 * against a minimum and maximum, and how a plain decimal number is read. Parsing and formatting
 * are tested apart and then as a round trip. The two range checks are not interchangeable:
 * RangeContains takes a parsed version and ignores a bound of all zeros or all 65535, while
 * RangeAcceptsAny takes texts and ignores only an all-zero bound.
 */
#include "base/version.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

VersionValue V(int32_t major, int32_t minor = 0, int32_t build = 0, int32_t revision = 0) {
  return VersionValue{major, minor, build, revision};
}

// Lossy, like FormatVersion itself: in a failure message, all zeros and all 65535 both appear as
// 0.0.0.0.
std::string Show(const VersionValue& v) { return Narrow(FormatVersion(v)); }

// Whatever is not a digit only separates: "2.0 beta 3" gives 2, 0, 3, the empty stretch in "1..2"
// makes no part, and a fifth run is ignored.
TEST(ParseVersion, ReadsUpToFourRunsOfDigits) {
  struct Case {
    const char16_t* text;
    VersionValue value;
  };
  const Case cases[] = {
      {u"1.6.0_20", V(1, 6, 0, 20)},
      {u"jre1.6.0_20", V(1, 6, 0, 20)},
      {u"1..2", V(1, 2)},
      {u"1.2.3.4.5", V(1, 2, 3, 4)},
      {u"10", V(10)},
      {u"2.0 beta 3", V(2, 0, 3)},
      {u"build 2.0.50727", V(2, 0, 50727)},
      {u"abc1", V(1)},
      {u"007.08", V(7, 8)},
      {u"2147483647", V(2147483647)},
      {u"1.2147483647.3", V(1, 2147483647, 3)},
      {u"5.1.2600.5512 (xpsp.080413-2111)", V(5, 1, 2600, 5512)},
      {u"1.2.3.99999999999", V(0)},  // overflow in a later part clears the earlier ones too
  };
  for (const Case& c : cases) {
    bool ok = false;
    const VersionValue v = ParseVersion(c.text, &ok);
    EXPECT_EQ(v, c.value) << Narrow(c.text) << " gave " << Show(v);
    EXPECT_EQ(ok, !IsZeroVersion(c.value)) << Narrow(c.text);
  }
}

TEST(ParseVersion, FailsWithAllZeroOnTextWithoutDigitsAndOnOverflow) {
  for (const char16_t* text :
       {u"", u"abc", u"...", u"2147483648", u"99999999999", u"4.2147483648"}) {
    // Starts as true so that the parser has to clear it; the flag alone tells a failure from a
    // real 0.0.0.0.
    bool ok = true;
    EXPECT_EQ(ParseVersion(text, &ok), V(0)) << Narrow(text);
    EXPECT_FALSE(ok) << Narrow(text);
  }
  bool ok = false;
  EXPECT_EQ(ParseVersion(u"0.0.0.0", &ok), V(0));
  EXPECT_TRUE(ok) << "zeros are digits";
}

TEST(FormatVersion, WritesAtLeastTwoPartsAndDropsTrailingZerosAnd65535) {
  struct Case {
    VersionValue value;
    const char* text;
  };
  const Case cases[] = {
      {V(1), "1.0"},
      {V(1, 2, 3), "1.2.3"},
      {V(1, 2, 0, 5), "1.2.0.5"},
      {V(5, 65535, 65535, 65535), "5.65535"},
      {V(7, 0, 65535, 0), "7.0"},
      {V(0), "0.0.0.0"},
      {V(65535, 65535, 65535, 65535), "0.0.0.0"},
      {V(0, 0, 0, 3), "0.0.0.3"},
      {V(65535, 0, 2), "65535.0.2"},
      {V(-1, 2), "-1.2"},
      {V(2147483647, 1, 2, 3), "2147483647.1.2.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.value), c.text);
}

// Holds only for versions that do not end in 65535, which would be dropped; in 8.65535.1 the final
// 1 protects it.
TEST(FormatVersion, ReadsBackAsTheSameVersion) {
  for (const char16_t* text : {u"1.2.3.4", u"10.0", u"3.0.0.1", u"0.0.0.9", u"8.65535.1"}) {
    const VersionValue v = ParseVersion(text);
    EXPECT_EQ(ParseVersion(FormatVersion(v)), v) << Narrow(text);
  }
}

// Parts compare as signed numbers, not as text: 1.10 is above 1.9, and -1 is below 0.
TEST(CompareVersions, TheFirstUnequalPartDecides) {
  struct Case {
    VersionValue a, b;
    int result;
  };
  const Case cases[] = {
      {V(1, 2, 3, 4), V(1, 2, 3, 4), 0},  {V(1, 2, 3, 4), V(1, 2, 3, 5), -1},
      {V(2), V(1, 9, 9, 9), 1},           {V(1, 10), V(1, 9), 1},
      {V(1, 0, 0, 1), V(1, 0, 1, 0), -1}, {V(-1), V(0), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << Show(c.a) << " vs " << Show(c.b);
    EXPECT_EQ(CompareVersions(c.b, c.a), -c.result);
  }
}

TEST(UnsetBounds, ZeroAndAll65535) {
  EXPECT_TRUE(IsZeroVersion(V(0)));
  EXPECT_FALSE(IsZeroVersion(V(0, 0, 0, 1)));
  EXPECT_TRUE(IsUnsetBound(V(0)));
  EXPECT_TRUE(IsUnsetBound(V(65535, 65535, 65535, 65535)));
  EXPECT_FALSE(IsUnsetBound(V(65535, 65535, 65535, 0)));
  EXPECT_FALSE(IsZeroVersion(V(65535, 65535, 65535, 65535)));
}

TEST(RangeContains, BoundsAreInclusiveAndUnsetBoundsAreAbsent) {
  const VersionValue none = V(0);
  const VersionValue all = V(65535, 65535, 65535, 65535);
  struct Case {
    VersionValue min, max, v;
    bool contained;
  };
  const Case cases[] = {
      {V(1, 5), V(2), V(1, 5), true},
      {V(1, 5), V(2), V(2), true},
      {V(1, 5), V(2), V(1, 4, 9, 9), false},
      {V(1, 5), V(2), V(2, 0, 0, 1), false},
      {V(1, 5), none, V(99), true},
      {none, V(2), V(0), true},  // a found 0.0.0.0 is a version like any other here
      {none, none, V(0), true},
      {all, none, V(1), true},  // 65535.65535.65535.65535 as a minimum means none
      {none, all, V(70000), true},
      {all, all, V(3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeContains(c.min, c.max, c.v), c.contained)
        << Show(c.min) << ".." << Show(c.max) << " " << Show(c.v);
  }
}

// One fitting text is enough, and an empty list is refused even without bounds. With both bounds
// absent the text need not even parse. An all-65535 minimum is compared as a number, so 99.0 fails
// and 65535.65535.65535.65536 passes.
TEST(RangeAcceptsAny, AcceptsTheFirstTextWithinTheBounds) {
  const VersionValue none = V(0);
  const VersionValue all = V(65535, 65535, 65535, 65535);
  struct Case {
    VersionValue min, max;
    std::vector<Text> texts;
    bool accepted;
  };
  const Case cases[] = {
      {V(1, 5), none, {u"0.0.0.0", u"1.4", u"1.6.0.2"}, true},
      {V(1, 5), none, {u"0.0.0.0"}, false},
      {V(1, 5), none, {u"1.4", u"abc"}, false},
      {V(1, 5), V(2), {u"1.5"}, true},
      {V(1, 5), V(2), {u"2.0.0.0"}, true},
      {V(1, 5), V(2), {u"2.0.0.1", u"1.4.9"}, false},
      {none, V(2), {u"0.0.0.0"}, false},  // an all-zero find is never a version here
      {none, V(2), {u"3", u"1.9"}, true},
      {none, none, {u"not a version"}, true},
      {none, none, {}, false},
      {V(1), none, {}, false},
      {all, none, {u"99.0"}, false},  // only the all-zero bound is absent here
      {all, none, {u"65535.65535.65535.65535"}, true},
      {all, none, {u"65535.65535.65535.65536"}, true},
  };
  for (const Case& c : cases) {
    std::string texts;
    for (const Text& t : c.texts) texts += Narrow(t) + ";";
    EXPECT_EQ(RangeAcceptsAny(c.min, c.max, c.texts), c.accepted)
        << Show(c.min) << ".." << Show(c.max) << " {" << texts << "}";
  }
}

// Accepts spaces but no tab, then a minus, then a plus, each optional: "-+7" is -7 while "+-7"
// stops at the minus and gives 0. Large values wrap: 4294967297 is 2^32 + 1 and gives 1.
TEST(DecimalValue, ReadsAnOptionallySignedNumberAfterSpaces) {
  struct Case {
    const char16_t* text;
    int32_t value;
  };
  const Case cases[] = {
      {u"  -12x", -12},
      {u"", 0},
      {u"1033", 1033},
      {u"+7", 7},
      {u"-+7", -7},
      {u"+-7", 0},
      {u"\t5", 0},
      {u"x5", 0},
      {u"  ", 0},
      {u"-", 0},
      {u"12 34", 12},
      {u"2147483647", 2147483647},
      {u"2147483648", -2147483647 - 1},  // modulo 2^32, no overflow check
      {u"4294967297", 1},
      {u"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << Narrow(c.text);
}

}  // namespace
}  // namespace prereq
