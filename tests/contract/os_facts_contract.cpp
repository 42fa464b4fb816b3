// What the running Windows reports about itself to a 32-bit program on 64-bit Windows 7 SP1
// (the default of a 64-bit Wine prefix); the fake must report the same.
#include <gtest/gtest.h>

#include "contract/world.h"
#include "machine/fs_redirection_guard.h"
#include "machine/os_facts.h"

namespace prereq::contract {
namespace {

// Checks the answers of the world's SystemInfo against each other and against the fixed values of
// Windows 7 SP1, then hands the same object to OsFacts and FsRedirectionGuard, so that the classes
// built on it have to agree with it. Each test fetches the object anew from CurrentWorld() and
// leaves nothing behind for the next.
TEST(PlatformFactsContract, TheVersionWordPacksTheVersionOfAnNtSystem) {
  SystemInfo& system = CurrentWorld().Get().systemInfo;
  const uint32_t word = system.GetVersion();
  const OsVersionRecord v = system.GetVersionEx();
  EXPECT_TRUE(v.queried);
  EXPECT_EQ(word & 0x80000000u, 0u) << "the high bit marks the 9x family";
  // From the low end the word holds the major version, the minor version and, in its high half,
  // the build: 6.1 build 7601 packs to 0x1DB10106.
  EXPECT_EQ(word & 0xFF, v.majorVersion);
  EXPECT_EQ((word >> 8) & 0xFF, v.minorVersion);
  EXPECT_EQ(word >> 16, v.buildNumber & 0xFFFF);
}

TEST(PlatformFactsContract, AThirtyTwoBitProgramRunsUnderWow64) {
  bool wow64 = false;
  ASSERT_TRUE(CurrentWorld().Get().systemInfo.IsWow64Process(&wow64));
  EXPECT_TRUE(wow64);
  OsFacts facts(CurrentWorld().Get().systemInfo);
  EXPECT_EQ(facts.OsKind(), kOsKindNt64);
  EXPECT_EQ(facts.IdentifyOs(), u"Windows 7 x64 Service Pack 1");
  EXPECT_TRUE(facts.WindowsAtLeast(6, 1, 0, 0));
  // With the line above this brackets the version between 6.1 and 6.2; a comparison that always
  // said yes would fail here.
  EXPECT_FALSE(facts.WindowsAtLeast(6, 2, 0, 0));
}

TEST(PlatformFactsContract, TheDefaultLanguageIsUsEnglishAndHasItsName) {
  SystemInfo& system = CurrentWorld().Get().systemInfo;
  EXPECT_EQ(system.GetSystemDefaultLangID(), 1033);
  Text name = u"untouched";
  ASSERT_TRUE(system.GetLocaleInfo(1033, win::kLocaleSLanguage, &name));
  EXPECT_EQ(name, u"English (United States)");
  ASSERT_TRUE(system.GetLocaleInfo(1031, win::kLocaleSLanguage, &name));
  EXPECT_EQ(name, u"German (Germany)");
  // Set again because the German lookup has just filled it, and the next call has to be seen
  // leaving it alone.
  name = u"untouched";
  EXPECT_FALSE(system.GetLocaleInfo(0x7FFF, win::kLocaleSLanguage, &name)) << "no such language";
  EXPECT_EQ(name, u"untouched");
  OsFacts facts(system);
  EXPECT_EQ(facts.LanguageLogText(1033), u"1033-English (United States)");
}

TEST(PlatformFactsContract, RedirectionIsSwitchedOffAndBackWithTheSavedState) {
  SystemInfo& system = CurrentWorld().Get().systemInfo;
  void* saved = nullptr;
  ASSERT_TRUE(system.DisableWow64FsRedirection(&saved));
  // The state to restore is the one Disable stored, so the calls come in this order, before the
  // guard starts its own switching.
  EXPECT_TRUE(system.RevertWow64FsRedirection(saved));
  FsRedirectionGuard guard(system);
  guard.Leave();
  guard.Enter();
  guard.Leave();
}

}  // namespace
}  // namespace prereq::contract
