// What the local time, version and message services do; the fake must behave the same way.
#include <gtest/gtest.h>

#include "contract/world.h"

namespace prereq::contract {
namespace {

TEST(SystemInfoContract, VersionIsThatOfAnNtSystemWithTheExtendedItems) {
  const OsVersionRecord v = CurrentWorld().Get().systemInfo.GetVersionEx();
  EXPECT_TRUE(v.extended);
  EXPECT_EQ(v.platformId, win::kVerPlatformWin32Nt);
  EXPECT_GE(v.majorVersion, 5u);
  EXPECT_LE(v.majorVersion, 10u);
  EXPECT_GT(v.buildNumber, 2000u);
  EXPECT_LT(v.csdVersion.size(), 128u);
  EXPECT_EQ(v.csdVersion.find(u'\0'), Text::npos) << "the text ends at its terminator";
  EXPECT_GE(v.productType, 1u) << "1 workstation, 2 domain controller, 3 server";
  EXPECT_LE(v.productType, 3u);
  if (v.servicePackMajor != 0) {
    const char16_t digit = static_cast<char16_t>(u'0' + v.servicePackMajor);
    EXPECT_EQ(v.csdVersion, u"Service Pack " + Text(1, digit));
  }
}

TEST(SystemInfoContract, KnownCodesHaveTextEndingInALineBreakUnknownOnesNone) {
  SystemInfo& system = CurrentWorld().Get().systemInfo;
  Text text;
  ASSERT_TRUE(system.FormatMessage(win::kErrorFileNotFound, win::kLangUserDefault, &text));
  ASSERT_GT(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n") << "the system's own line break is kept";
  Text untouched = u"as before";
  EXPECT_FALSE(system.FormatMessage(0x2EEE0000u, win::kLangUserDefault, &untouched));
  EXPECT_EQ(untouched, u"as before");
}

TEST(SystemInfoContract, AnsiTextIsExactOrMarksTheCharactersItCannotHold) {
  SystemInfo& system = CurrentWorld().Get().systemInfo;
  bool exact = false;
  EXPECT_EQ(system.ToAnsi(u"C:\\T\\50%off\\PREREQ~1.EXE", &exact), "C:\\T\\50%off\\PREREQ~1.EXE");
  EXPECT_TRUE(exact);
  EXPECT_EQ(system.ToAnsi(u"", &exact), "");
  EXPECT_TRUE(exact);
  // U+0100 has the look-alike 'A' in code page 1252, U+4E2D nothing near: both give the default
  // character, never a look-alike that could name another file.
  EXPECT_EQ(system.ToAnsi(u"a\u0100b\u4E2Dc", &exact), "a?b?c");
  EXPECT_FALSE(exact);
  EXPECT_EQ(system.ToAnsi(u"\u4E2D", nullptr), "?");
}

TEST(SystemInfoContract, LocalTimeIsAPlausibleCalendarTime) {
  const LocalTime t = CurrentWorld().Get().systemInfo.GetLocalTime();
  EXPECT_GE(t.year, 2013);
  EXPECT_LT(t.year, 2200);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LT(t.dayOfWeek, 7);
  EXPECT_LT(t.hour, 24);
  EXPECT_LT(t.minute, 60);
  EXPECT_LT(t.second, 60);
  EXPECT_LT(t.milliseconds, 1000);
}

int MinuteOfTheYear(const LocalTime& t) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
  const int day = kDaysBefore[(t.month - 1) % 12] + (leap && t.month > 2 ? 1 : 0) + t.day - 1;
  return (day * 24 + t.hour) * 60 + t.minute;
}

TEST(SystemInfoContract, UtcTimeIsTheLocalTimeWithoutItsZoneOffset) {
  SystemInfo& system = CurrentWorld().Get().systemInfo;
  const LocalTime local = system.GetLocalTime();
  const LocalTime utc = system.GetSystemTime();
  EXPECT_GE(utc.year, 2013);
  EXPECT_GE(utc.month, 1);
  EXPECT_LE(utc.month, 12);
  EXPECT_LT(utc.hour, 24);
  EXPECT_LT(utc.minute, 60);
  if (utc.year != local.year) return;  // the turn of a year lies between them
  // Zones lie at most 14 hours from UTC, in quarter hours; a minute may pass between the calls.
  const int offset = MinuteOfTheYear(local) - MinuteOfTheYear(utc);
  EXPECT_LE(offset, 14 * 60 + 1);
  EXPECT_GE(offset, -14 * 60 - 1);
  const int rest = ((offset % 15) + 15) % 15;
  EXPECT_TRUE(rest <= 1 || rest == 14) << offset;
}

}  // namespace
}  // namespace prereq::contract
