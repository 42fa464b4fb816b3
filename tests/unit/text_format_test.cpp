#include "text/text_format.h"

#include <gtest/gtest.h>

namespace prereq {
namespace {

TEST(FormatTextTest, ConversionsMatchTheCLibrary) {
  EXPECT_EQ(FormatText(u"%04d-%02d-%02d @%02d:%02d:%02d", {2013, 5, 7, 14, 2, 9}),
            u"2013-05-07 @14:02:09");
  EXPECT_EQ(FormatText(u"%s Setup", {u"C:\\T\\prereq.exe"}), u"C:\\T\\prereq.exe Setup");
  EXPECT_EQ(FormatText(u"%lu", {4294967295u}), u"4294967295");
  EXPECT_EQ(FormatText(u"%d", {static_cast<int32_t>(0xC0000005u)}), u"-1073741819");
  EXPECT_EQ(FormatText(u"%d|%u", {INT32_MIN, 0u}), u"-2147483648|0");
  EXPECT_EQ(FormatText(u"%04x%04x", {1033u, 1200u}), u"040904b0");
  EXPECT_EQ(FormatText(u"%03d", {-5}), u"-05");
  // %u takes the low 32 bits, %I64u all 64.
  EXPECT_EQ(FormatText(u"%u|%I64u|%I64u", {uint64_t{4294968296}, uint64_t{4294968296}, UINT64_MAX}),
            u"1000|4294968296|18446744073709551615");
}

TEST(FormatTextTest, OddPatternsAreCopied) {
  EXPECT_EQ(FormatText(u"50% and 100%%", {}), u"50% and 100%");
  EXPECT_EQ(FormatText(u"%s and %s", {u"one"}), u"one and %s");
  EXPECT_EQ(FormatText(u"%q%", {u"x"}), u"%q%");
  EXPECT_EQ(FormatText(u"%s", {static_cast<const char16_t*>(nullptr)}), u"");
}

TEST(FormatTextTest, DecimalTexts) {
  EXPECT_EQ(SignedDecimal(-1), u"-1");
  EXPECT_EQ(SignedDecimal(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(UnsignedDecimal(3010), u"3010");
  EXPECT_EQ(AsciiText("true"), u"true");
}

}  // namespace
}  // namespace prereq
