#include "machine/os_names.h"

#include <gtest/gtest.h>

#include <set>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

struct NameCase {
  uint32_t platform, major, minor, build, sp, productType;
  bool wow64;
  const char* csd;
  const char* name;
};

OsVersionRecord Record(const NameCase& c) {
  OsVersionRecord v;
  v.queried = true;
  v.extended = true;
  v.platformId = c.platform;
  v.majorVersion = c.major;
  v.minorVersion = c.minor;
  v.buildNumber = c.build;
  v.servicePackMajor = static_cast<uint16_t>(c.sp);
  v.productType = static_cast<uint8_t>(c.productType);
  v.csdVersion = testing::U(c.csd);
  return v;
}

constexpr uint32_t WS = 1, SRV = 3;

TEST(IdentifyOsTest, NameTable) {
  const NameCase cases[] = {
      {0, 3, 10, 0, 0, 0, false, "", "Windows 95"},
      {1, 4, 0, 951, 0, 0, false, "", "Windows 95 OSR"},
      {1, 4, 0, 950, 0, 0, false, " C", "Windows 95 OSR2.5"},
      {1, 4, 0, 950, 0, 0, false, " B", "Windows 95"},
      {1, 4, 10, 2222, 0, 0, false, " A", "Windows 98 SE"},
      {1, 4, 10, 1998, 0, 0, false, "", "Windows 98"},
      {1, 4, 90, 3000, 0, 0, false, "", "Windows Millennium"},
      {1, 5, 0, 0, 0, 0, false, "", "OsNotIdentified"},
      {2, 6, 2, 9200, 0, WS, true, "", "Windows 8 x64"},
      {2, 6, 2, 9200, 0, WS, false, "", "Windows 8 x86"},
      {2, 6, 2, 9200, 0, SRV, true, "", "Windows Server 2012 x64"},
      {2, 6, 2, 9200, 0, SRV, false, "", "OsNotIdentified"},
      {2, 6, 1, 7601, 1, WS, true, "Service Pack 1", "Windows 7 x64 Service Pack 1"},
      {2, 6, 1, 7600, 0, WS, true, "", "Windows 7 x64"},
      {2, 6, 1, 7601, 1, WS, false, "", "Windows 7 x86 Service Pack 1"},
      {2, 6, 1, 7601, 2, WS, false, "", "Windows 7 x86"},
      {2, 6, 1, 7601, 1, SRV, true, "", "Windows Server 2008 R2 x64 Service Pack 1"},
      {2, 6, 1, 7600, 0, SRV, true, "", "Windows Server 2008 R2 x64"},
      {2, 6, 1, 7601, 1, SRV, false, "", "OsNotIdentified"},
      {2, 6, 0, 6002, 2, WS, true, "", "Windows Vista x64 Service Pack 2"},
      {2, 6, 0, 6001, 1, WS, false, "", "Windows Vista x86 Service Pack 1"},
      {2, 6, 0, 6000, 0, WS, false, "", "Windows Vista x86"},
      {2, 6, 0, 6001, 1, SRV, true, "", "Windows Server 2008 x64"},
      {2, 6, 0, 6001, 2, SRV, false, "", "Windows Server 2008 x86"},
      {2, 6, 3, 9600, 0, WS, true, "", "OsNotIdentified"},
      {2, 10, 0, 19045, 0, WS, true, "", "OsNotIdentified"},
      {2, 5, 2, 3790, 2, WS, false, "", "Windows XP x64 Service Pack 2"},
      {2, 5, 2, 3790, 1, SRV, true, "", "Windows Server 2003 x64 Service Pack 1"},
      {2, 5, 2, 3790, 0, SRV, false, "", "Windows Server 2003 x86"},
      {2, 5, 1, 2600, 3, WS, false, "", "Windows XP x86 Service Pack 3"},
      {2, 5, 1, 2600, 4, WS, false, "", "Windows XP x86"},
      {2, 5, 0, 2195, 4, WS, false, "", "Windows 2000 Service Pack 4"},
      {2, 5, 3, 0, 0, WS, false, "", "OsNotIdentified"},
      {2, 4, 0, 1381, 6, WS, false, "", "Windows NT 4.0 Service Pack 6"},
      {2, 3, 51, 1057, 7, WS, false, "", "Windows NT 4.0"},
      {3, 6, 1, 7601, 1, WS, false, "", "OsNotIdentified"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Narrow(IdentifyOs(Record(c), c.wow64)), c.name)
        << c.platform << " " << c.major << "." << c.minor << " sp" << c.sp << " type"
        << c.productType << (c.wow64 ? " x64" : "");
  }
}

TEST(IdentifyOsTest, BasicRecordOnlyOrNoRecord) {
  OsVersionRecord xp;
  xp.queried = true;
  xp.platformId = 2;
  xp.majorVersion = 5;
  xp.minorVersion = 1;
  xp.servicePackMajor = 3;  // not read without the extended record
  xp.productType = 1;
  EXPECT_EQ(IdentifyOs(xp, false), u"Windows XP x86");
  xp.minorVersion = 0;
  EXPECT_EQ(IdentifyOs(xp, false), u"Windows 2000");
  xp.majorVersion = 6;
  xp.minorVersion = 1;
  EXPECT_EQ(IdentifyOs(xp, true), u"Windows Server 2008 R2 x64") << "product type reads as 0";
  OsVersionRecord none;
  EXPECT_EQ(IdentifyOs(none, false), kOsNotIdentified);
}

// The table of names that a configuration's version lists are checked against holds every name
// the identification can give, each under the family of the machine that gives it.
TEST(IdentifyOsTest, EveryNameGivenIsInTheNameTable) {
  std::set<std::string> given;
  for (uint32_t platform : {0u, 1u, 2u, 3u})
    for (uint32_t major : {3u, 4u, 5u, 6u, 7u})
      for (uint32_t minor : {0u, 1u, 2u, 3u, 10u, 90u})
        for (uint32_t build : {950u, 951u})
          for (uint32_t sp = 0; sp <= 7; ++sp)
            for (uint32_t productType : {1u, 3u})
              for (bool wow64 : {false, true})
                for (bool extended : {false, true})
                  for (const char* csd : {"", " A", " C"}) {
                    OsVersionRecord v =
                        Record({platform, major, minor, build, sp, productType, wow64, csd, ""});
                    v.extended = extended;
                    const Text name = IdentifyOs(v, wow64);
                    const OsNameRow* row = FindOsName(name);
                    ASSERT_NE(row, nullptr) << Narrow(name);
                    given.insert(Narrow(name));
                    if (row->osKind < 0) continue;
                    if (platform != 2) {
                      EXPECT_EQ(row->osKind, kOsKind9x) << Narrow(name);
                    } else if (IdentifyOs(v, !wow64) != name) {
                      // Where the name tells the 64-bit system, it is listed under that family.
                      EXPECT_EQ(row->osKind, wow64 ? kOsKindNt64 : kOsKindNt32) << Narrow(name);
                    }
                  }
  EXPECT_EQ(given.size(), kOsNameCount) << "a name of the table that nothing gives";
  EXPECT_EQ(FindOsName(u"windows 7 x64"), nullptr);
}

TEST(OsKindTest, FromTheVersionWordAndWow64) {
  EXPECT_EQ(OsKindFrom(0xC0000A04u, true), kOsKind9x);
  EXPECT_EQ(OsKindFrom(0x1DB10106u, false), kOsKindNt32);
  EXPECT_EQ(OsKindFrom(0x1DB10106u, true), kOsKindNt64);
}

TEST(OsFilterTest, TheListOfTheRunningFamilyRejectsByNameOrWholeFamily) {
  const char16_t* seven = u"Windows 7 x64 Service Pack 1";
  const char16_t* eight = u"Windows 8 x86";
  const char16_t* ninetyEight = u"Windows 98 SE";
  const struct {
    const char* what;
    const char16_t* name;
    int kind;
    const char16_t* win9x;
    const char16_t* nt;
    const char16_t* nt64;
    bool passes;
  } cases[] = {
      {"no lists", seven, kOsKindNt64, u"", u"", u"", true},
      {"other names", seven, kOsKindNt64, u"", u"", u"Windows Vista x64, Windows 7 x64", true},
      {"named last", seven, kOsKindNt64, u"", u"",
       u"Windows Vista x64, Windows 7 x64, Windows 7 x64 Service Pack 1", false},
      {"64-bit family text", seven, kOsKindNt64, u"", u"",
       u"Windows XP/Vista/Windows 7/Windows 8 x64", false},
      {"the other families' lists are ignored", seven, kOsKindNt64, u"Windows 9x/ME",
       u"Windows NT/2000/XP/Vista/Windows 7/Windows 8 x86, Windows 7 x64 Service Pack 1", u"",
       true},
      {"32-bit family text", eight, kOsKindNt32, u"",
       u"Windows NT/2000/XP/Vista/Windows 7/Windows 8 x86", u"", false},
      {"the 64-bit family text on 32-bit Windows", eight, kOsKindNt32, u"", u"",
       u"Windows XP/Vista/Windows 7/Windows 8 x64", true},
      {"9x family text", ninetyEight, kOsKind9x, u"Windows 9x/ME", u"", u"", false},
      {"9x named", ninetyEight, kOsKind9x, u"Windows 98, Windows 98 SE", u"", u"", false},
      {"a name that only starts the same", ninetyEight, kOsKind9x, u"Windows 98", u"", u"", true},
      {"not identified, not named", kOsNotIdentified, kOsKindNt32, u"", u"Windows 8 x86", u"",
       true},
      {"not identified, named", kOsNotIdentified, kOsKindNt32, u"",
       u"Windows 8 x86, OsNotIdentified", u"", false},
      {"names compare case-sensitively", seven, kOsKindNt64, u"", u"",
       u"windows 7 x64 service pack 1", true},
      {"only a comma and a blank separate names", seven, kOsKindNt64, u"", u"",
       u"Windows 7 x64 Service Pack 1,", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OsFilterPasses(c.name, c.kind, c.win9x, c.nt, c.nt64), c.passes) << c.what;
  }
}

TEST(LanguageListTest, ItemsUpToTheLastSemicolonCompareInTheLow16Bits) {
  EXPECT_TRUE(LanguageListNames(u"1033;", 1033));
  EXPECT_FALSE(LanguageListNames(u"1033;", 1031));
  EXPECT_TRUE(LanguageListNames(u"1031;1033;", 1033));
  EXPECT_TRUE(LanguageListNames(u"66569;", 1033)) << "65536 + 1033";
  EXPECT_FALSE(LanguageListNames(u"1031;1033", 1033)) << "text after the last ';' is not read";
  EXPECT_FALSE(LanguageListNames(u"", 1033));
}

}  // namespace
}  // namespace prereq
