/*
 * Checks what is derived from the Windows version, the system language, file system redirection
 * and the Internet Explorer registry key. The fakes play the system: a test sets the version
 * record, the version word and the WOW64 answer, then reads the facts and, in places, how often
 * the system was asked. The record supplies the name and the version word the family, so tests
 * that change the system set them to match. The filters take opposite kinds of list: OsFilter
 * rejects a system that is named, LanguageFilter rejects a language that is not.
 */
#include "machine/os_facts.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "log/chainer_log.h"
#include "machine/fs_redirection_guard.h"
#include "machine/ie_version.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::LogMessages;
using testing::Narrow;

// Marks the record as extended. The platform id stands before the service pack in the argument
// list, so Version(6, 0, 6002, 2, 2, 1) is platform 2 with service pack 2.
OsVersionRecord Version(uint32_t major, uint32_t minor, uint32_t build, uint32_t platformId,
                        uint16_t sp, uint8_t productType, TextView csd = u"") {
  OsVersionRecord v;
  v.extended = true;
  v.majorVersion = major;
  v.minorVersion = minor;
  v.buildNumber = build;
  v.platformId = platformId;
  v.servicePackMajor = sp;
  v.productType = productType;
  v.csdVersion = Text(csd);
  return v;
}

TEST(OsFactsTest, FactsComeFromTheExtendedRecordAndAreAskedForOnce) {
  fake::FakeSystemInfo system;
  system.SetVersion(Version(6, 0, 6002, 2, 2, 1));
  OsFacts facts(system);
  const PlatformFacts& f = facts.Facts();
  EXPECT_EQ(f.majorVersion, 6u);
  EXPECT_EQ(f.minorVersion, 0u);
  EXPECT_EQ(f.buildNumber, 6002u);
  EXPECT_EQ(f.servicePackMajor, 2u);
  EXPECT_TRUE(f.isWow64);
  // The results of these calls are dropped; they are made for the counters below, which must stay
  // at one query each however often the facts are used.
  facts.IdentifyOs();
  facts.OsKind();
  facts.OsKind();
  facts.IsWow64();
  facts.WindowsAtLeast(6, 0, 0, 0);
  EXPECT_EQ(system.versionQueries, 1);
  EXPECT_EQ(system.isWow64Calls, 1);
  EXPECT_EQ(system.getVersionCalls, 1);
}

// The record holds service pack 3 both as a number and as text. With the extended query failing,
// the number reads 0 and the name carries no service pack, while the build number still comes
// through.
TEST(OsFactsTest, OnlyTheBasicRecordGivesNoServicePackAndTheBasicNames) {
  fake::FakeSystemInfo system;
  system.SetVersion(Version(5, 1, 2600, 2, 3, 1, u"Service Pack 3"));
  system.FailExtendedQuery();
  OsFacts facts(system);
  EXPECT_EQ(facts.Facts().servicePackMajor, 0u);
  EXPECT_EQ(facts.Facts().buildNumber, 2600u);
  EXPECT_EQ(facts.IdentifyOs(), u"Windows XP x86");
}

// The fake otherwise reports a 64-bit Windows 7, so the missing function alone turns the name into
// x86 and the kind into 32-bit NT.
TEST(OsFactsTest, WithoutIsWow64ProcessTheSystemCountsAs32Bit) {
  fake::FakeSystemInfo system;
  system.RemoveIsWow64Process();
  OsFacts facts(system);
  EXPECT_FALSE(facts.IsWow64());
  EXPECT_EQ(facts.OsKind(), kOsKindNt32);
  EXPECT_EQ(facts.IdentifyOs(), u"Windows 7 x86 Service Pack 1");
}

// The second row sets WOW64 together with the high bit to show that the bit is looked at first. In
// the NT rows the bit is clear and WOW64 decides. The low word holds minor and major version and
// the high word the build: 0x1DB10106 is 6.1, build 0x1DB1 = 7601.
TEST(OsFactsTest, KindFollowsTheHighBitOfTheVersionWordThenWow64) {
  const struct {
    uint32_t word;
    bool wow64;
    int kind;
  } cases[] = {
      {0xC0000A04u, false, kOsKind9x},  // Windows 98
      {0xC0000A04u, true, kOsKind9x},
      {0x0A280105u, false, kOsKindNt32},
      {0x1DB10106u, true, kOsKindNt64},
  };
  for (const auto& c : cases) {
    fake::FakeSystemInfo system;
    system.SetVersionWord(c.word);
    system.SetWow64(c.wow64);
    OsFacts facts(system);
    EXPECT_EQ(facts.OsKind(), c.kind) << std::hex << c.word << " wow64 " << c.wow64;
  }
}

TEST(OsFactsTest, TheRunningSystemIsNamedAndFailedQueriesNameNothing) {
  fake::FakeSystemInfo running;  // what the 64-bit Wine prefix reports
  EXPECT_EQ(OsFacts(running).IdentifyOs(), u"Windows 7 x64 Service Pack 1");

  fake::FakeSystemInfo failing;
  failing.FailVersionQueries();
  OsFacts facts(failing);
  EXPECT_EQ(facts.IdentifyOs(), u"OsNotIdentified");
  // A failed query gives the name OsNotIdentified, which is looked for like any other. The first
  // list does not contain it and passes; the second does and rejects.
  EXPECT_TRUE(facts.OsFilter(u"", u"", u"Windows 7 x64")) << "only a list naming it rejects";
  EXPECT_FALSE(facts.OsFilter(u"", u"", u"Windows 7 x64, OsNotIdentified"));
}

// The list rules have their table beside OsFilterPasses; here the running system's name and
// family, as the facts tell them, choose the list and the name looked for.
TEST(OsFactsTest, TheFilterLooksForTheRunningSystemInTheListOfItsFamily) {
  // A row with passes == false has the system named in the list of its own family. The same name
  // in another family's list changes nothing: Windows 7 x64 in the 32-bit list passes, because a
  // 64-bit system is looked up in the 64-bit list.
  const struct {
    const char* what;
    OsVersionRecord version;
    uint32_t word;
    bool wow64;
    const char16_t* win9x;
    const char16_t* nt;
    const char16_t* nt64;
    bool passes;
  } cases[] = {
      {"7 SP1 x64 in the 64-bit list", Version(6, 1, 7601, 2, 1, 1), 0x1DB10106u, true, u"", u"",
       u"Windows Vista x64, Windows 7 x64 Service Pack 1", false},
      {"7 SP1 x64 in the 32-bit list", Version(6, 1, 7601, 2, 1, 1), 0x1DB10106u, true, u"",
       u"Windows 7 x64 Service Pack 1", u"", true},
      {"8 x86 in the 32-bit list", Version(6, 2, 9200, 2, 0, 1), 0x23F00206u, false, u"",
       u"Windows 8 x86", u"", false},
      {"98 SE in the 9x list", Version(4, 10, 2222, 1, 0, 0, u" A"), 0xC0000A04u, false,
       u"Windows 98 SE", u"", u"", false},
      {"98 SE in the 32-bit list", Version(4, 10, 2222, 1, 0, 0, u" A"), 0xC0000A04u, false, u"",
       u"Windows 98 SE", u"", true},
  };
  for (const auto& c : cases) {
    fake::FakeSystemInfo system;
    // Version and word are separate inputs of the fake, so both are set for each row; otherwise
    // the name and the family could describe different systems.
    system.SetVersion(c.version);
    system.SetVersionWord(c.word);
    system.SetWow64(c.wow64);
    OsFacts facts(system);
    EXPECT_EQ(facts.OsFilter(c.win9x, c.nt, c.nt64), c.passes) << c.what;
  }
}

// log and facts are built from world and are therefore declared after it. Logged reads the log
// file afresh at each call and returns the messages without their time stamps.
class LanguageFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.files.AddFolder(u"C:\\logs");
    log.EnableLogging(kLog);
  }
  std::vector<Text> Logged() { return LogMessages(world.files, kLog); }

  const Text kLog = u"C:\\logs\\facts.log";
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};
  OsFacts facts{world.systemInfo};
};

// The language is looked up and logged together, so an empty log shows that the empty list was
// settled before that.
TEST_F(LanguageFilterTest, AnEmptyListPassesWithoutAsking) {
  world.systemInfo.SetSystemDefaultLangID(1031);
  EXPECT_TRUE(facts.LanguageFilter(u"", log));
  EXPECT_TRUE(Logged().empty());
}

// The list rules have their table beside LanguageListNames.
TEST_F(LanguageFilterTest, TheDefaultLanguageIsLoggedAndLookedForInTheList) {
  // The fake's default language is 1033: the first list names it and passes, the second does not.
  // Both calls write the same line, since the line tells the system's language and not the
  // outcome.
  EXPECT_TRUE(facts.LanguageFilter(u"1031;1033;", log));
  EXPECT_FALSE(facts.LanguageFilter(u"1031;", log));
  const std::vector<Text> lines = Logged();
  ASSERT_EQ(lines.size(), 2u) << "one line for every list looked at";
  for (const Text& line : lines) {
    EXPECT_EQ(line, u"SystemDefault LangID=1033-English (United States)") << Narrow(line);
  }
}

// 0x7FFF is 32767, a number the fake has no name for. The filter works by number and still passes,
// and the log line ends after the hyphen. Once a name is added, the next call finds it.
// LanguageLogText just returns its text, so the log holds the one line written by the filter.
TEST_F(LanguageFilterTest, ALanguageWithoutANameIsLoggedByNumber) {
  world.systemInfo.SetSystemDefaultLangID(0x7FFF);
  EXPECT_TRUE(facts.LanguageFilter(u"32767;", log));
  EXPECT_EQ(facts.LanguageLogText(1031), u"1031-German (Germany)");
  EXPECT_EQ(world.systemInfo.lastLocaleType, win::kLocaleSLanguage);
  world.systemInfo.AddLocaleName(0x7FFF, u"Private");
  EXPECT_EQ(facts.LanguageLogText(0x7FFF), u"32767-Private");
  ASSERT_EQ(Logged().size(), 1u);
  EXPECT_EQ(Logged()[0], u"SystemDefault LangID=32767-");
}

// The arguments are major, minor, service pack and build. The first difference decides: 5.9 with
// service pack 9 and build 99999 is met by its lower major version alone, while service pack 2
// with build 0 fails before the build is compared.
TEST(OsFactsTest, WindowsAtLeastComparesVersionThenServicePackThenBuild) {
  fake::FakeSystemInfo system;  // 6.1.7601 SP1
  OsFacts facts(system);
  EXPECT_TRUE(facts.WindowsAtLeast(6, 1, 0, 0));
  EXPECT_TRUE(facts.WindowsAtLeast(6, 0, 0, 0));
  EXPECT_TRUE(facts.WindowsAtLeast(5, 9, 9, 99999));
  EXPECT_TRUE(facts.WindowsAtLeast(6, 1, 1, 7601));
  EXPECT_FALSE(facts.WindowsAtLeast(6, 1, 1, 7602));
  EXPECT_FALSE(facts.WindowsAtLeast(6, 1, 2, 0));
  EXPECT_FALSE(facts.WindowsAtLeast(6, 2, 0, 0));
}

TEST(FsRedirectionGuardTest, LeaveRestoresTheStateEnterSaved) {
  fake::FakeSystemInfo system;
  FsRedirectionGuard guard(system);
  guard.Leave();
  EXPECT_EQ(system.revertCalls, 0) << "never entered: nothing to undo";
  guard.Enter();
  EXPECT_TRUE(system.redirectionOff);
  guard.Leave();
  EXPECT_FALSE(system.redirectionOff);
  // The value handed back on Leave has to be the one the fake gave out on Enter, not null or a
  // fresh one.
  EXPECT_EQ(system.lastRevertValue, reinterpret_cast<void*>(uintptr_t{0x5151}));
  guard.Leave();
  EXPECT_EQ(system.revertCalls, 1) << "a second Leave does nothing";
  {
    FsRedirectionGuard scoped(system);
    scoped.Enter();
  }
  EXPECT_FALSE(system.redirectionOff) << "a guard that goes turns redirection back on";
}

// With both functions missing nothing is called. In the second half just the disabling function is
// missing: Enter cannot switch anything off, yet Leave still calls revert once.
TEST(FsRedirectionGuardTest, MissingFunctionsMakeItANoOp) {
  fake::FakeSystemInfo neither;
  neither.RemoveRedirectionFunctions(true, true);
  FsRedirectionGuard guard(neither);
  guard.Enter();
  guard.Leave();
  EXPECT_EQ(neither.disableCalls + neither.revertCalls, 0);

  fake::FakeSystemInfo onlyRevert;
  onlyRevert.RemoveRedirectionFunctions(true, false);
  FsRedirectionGuard second(onlyRevert);
  second.Enter();
  second.Leave();
  EXPECT_EQ(onlyRevert.revertCalls, 1) << "Enter marks the guard active whatever it achieved";
}

// A Version with at least two dots gives the major number, even with an IVer beside it:
// "5.00.2920.0000" with "100" is 5. "11.0" has one dot, so IVer decides: 100 is 1, 101 and 102 are
// 2, 103 is 3 and 104 gives none.
TEST(IeVersionTest, VersionWithTwoDotsElseTheOldCode) {
  const RegistryRoot hklm = RegistryRoot::LocalMachine;
  const TextView key = u"Software\\Microsoft\\Internet Explorer";
  const struct {
    const char16_t* version;  // null: no value
    const char16_t* iver;
    int32_t major;  // -1: none
  } cases[] = {
      {u"9.11.9600.18231", nullptr, 9},
      {u"5.00.2920.0000", u"100", 5},
      {u"4.72.3110.8", nullptr, 4},
      {u"11.0", nullptr, -1},
      {u"11.0", u"103", 3},
      {nullptr, u"100", 1},
      {nullptr, u"101", 2},
      {nullptr, u"102", 2},
      {nullptr, u"104", -1},
      {nullptr, nullptr, -1},
  };
  for (const auto& c : cases) {
    fake::FakeRegistry registry;
    // The key is created for each row, even one without values, so those rows test missing values.
    // The missing key has its own check after the loop.
    registry.AddKey(hklm, key);
    if (c.version) registry.SetString(hklm, key, u"Version", c.version);
    if (c.iver) registry.SetString(hklm, key, u"IVer", c.iver);
    const std::optional<int32_t> major = IeMajorVersion(registry);
    EXPECT_EQ(major.value_or(-1), c.major) << Narrow(c.version ? c.version : u"-");
    // The -1 for "none" lies below 5, so an unknown version must count as older than 5.
    EXPECT_EQ(IeAtLeast5(registry), c.major >= 5);
    EXPECT_EQ(registry.lastAccess, win::kKeyRead);
  }
  fake::FakeRegistry empty;
  EXPECT_FALSE(IeMajorVersion(empty).has_value()) << "no key";
}

}  // namespace
}  // namespace prereq
