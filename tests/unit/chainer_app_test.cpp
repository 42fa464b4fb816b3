/*
 * Drives the chainer against a fake platform: the configuration path, the wait for a running
 * installation, whole runs and the COM set-up around them. A run reads setup.ini beside setup.exe,
 * moves to that folder, waits for the installer mutex and only then deals with the prerequisites,
 * after which the interboot context key is gone. The fixture creates that key beforehand, so the
 * key and the current directory tell how far a run came.
 */
#include "app/chainer_app.h"

#include <gtest/gtest.h>

#include "app/entry.h"
#include "app/installer_idle.h"
#include "fakes/fake_platform.h"
#include "reboot/interboot_context_store.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::U;
using testing::Utf16File;

// Only a dot in the file name starts the extension: in C:\a.b\setup the dot belongs to the folder,
// so .ini is appended, while setup.x.exe loses just its last part.
TEST(IniPathForTest, SameFolderAndBaseNameWithIniExtension) {
  const struct {
    const char16_t* chainer;
    const char16_t* ini;
  } cases[] = {
      {u"C:\\T\\X\\prereq.exe", u"C:\\T\\X\\prereq.ini"},
      {u"C:\\T\\setup.x.exe", u"C:\\T\\setup.x.ini"},
      {u"C:\\a.b\\setup", u"C:\\a.b\\setup.ini"},
      {u"C:\\a.b\\.exe", u"C:\\a.b\\.ini"},
      {u"\\\\server\\share\\prereq.EXE", u"\\\\server\\share\\prereq.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniPathFor(c.chainer), c.ini);
}

struct WaitCase {
  const char* what;
  bool mutexExists;
  uint32_t openError;
  uint32_t waitResult;
  bool goesOn;
  int releases;
};

class WaitForInstallerIdleTest : public ::testing::TestWithParam<WaitCase> {};

// Releases follow ownership, not the outcome: an abandoned mutex still passes to the waiter and
// needs its one release although the run stops, while a failed wait or a refused open leaves
// nothing to release.
TEST_P(WaitForInstallerIdleTest, DecidesWhetherTheRunGoesOn) {
  const WaitCase& c = GetParam();
  fake::FakeSync sync;
  if (c.mutexExists) sync.AddMutex(kInstallerMutexName, c.waitResult);
  if (c.openError != 0) sync.FailOpenMutex(c.openError);
  EXPECT_EQ(WaitForInstallerIdle(sync), c.goesOn) << c.what;
  EXPECT_EQ(sync.releases, c.releases) << c.what;
  if (c.mutexExists && c.openError == 0) {
    EXPECT_EQ(sync.lastWaitTimeout, win::kInfinite);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitForInstallerIdleTest,
    ::testing::Values(WaitCase{"no installation running", false, 0, 0, true, 0},
                      WaitCase{"access denied", true, win::kErrorAccessDenied, 0, false, 0},
                      WaitCase{"released by the installer", true, 0, win::kWaitObject0, true, 1},
                      WaitCase{"installer died holding it", true, 0, win::kWaitAbandoned, false, 1},
                      WaitCase{"wait failed", true, 0, win::kWaitFailed, false, 0}));

class ChainerRunTest : public ::testing::Test {
 protected:
  // The log works on parts of world, so world must be declared first: it is then built before the
  // log and destroyed after it.
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};

  void SetUp() override {
    world.process.modulePath = u"C:\\T\\X\\setup.exe";
    world.files.AddFolder(u"C:\\T\\X");
    world.registry.CreateKeyA(RegistryRoot::CurrentUser, kInterbootContextKey);
  }
  void WriteConfig(const std::string& text) {
    world.files.AddFile(u"C:\\T\\X\\setup.ini", Utf16File(U(text)));
  }
  bool ContextKeyExists() {
    return world.registry.KeyExistsA(RegistryRoot::CurrentUser, kInterbootContextKey);
  }
  int32_t RunOnce() {
    ChainerApp app(world.Get(), log);
    app.Run();
    return app.ResultCode();
  }
};

TEST_F(ChainerRunTest, WithoutConfigurationNothingHappens) {
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_TRUE(ContextKeyExists()) << "the run never started";
  EXPECT_EQ(world.files.CurrentDirectory(), u"C:\\");
  EXPECT_TRUE(world.files.Deleted().empty());
}

TEST_F(ChainerRunTest, EmptyListEndsWithZeroAndDeletesTheContextKey) {
  WriteConfig("[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n");
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_FALSE(ContextKeyExists());
  EXPECT_EQ(world.files.CurrentDirectory(), u"C:\\T\\X");
}

// A file that exists but cannot be opened still starts the run, unlike a missing one: the context
// key goes, as with an empty list.
TEST_F(ChainerRunTest, UnreadableConfigurationCountsAsNoSections) {
  WriteConfig("[GeneralOptions]");
  world.files.FailOpen(u"C:\\T\\X\\setup.ini", win::kErrorSharingViolation);
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_FALSE(ContextKeyExists());
}

TEST_F(ChainerRunTest, InstallerWaitThatFailsEndsTheRunBeforeTheSearch) {
  WriteConfig("[PREREQUISITES]\r\n");
  world.sync.AddMutex(kInstallerMutexName, win::kWaitAbandoned);
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_TRUE(ContextKeyExists()) << "no prerequisite run took place";
  // The folder was already entered when the wait ended the run, so only the key shows that the
  // prerequisites were not reached.
  EXPECT_EQ(world.files.CurrentDirectory(), u"C:\\T\\X");
}

TEST_F(ChainerRunTest, ASilentRunWithAMandatoryPrerequisiteStillMissingReturnsOne) {
  world.registry.AddKey(RegistryRoot::LocalMachine, u"Software\\Present");
  // Option letters are case-sensitive: M does not make the prerequisite mandatory, so its absence
  // gives 0. Software\Present, added above, is what the Present row finds.
  const struct {
    const char* what;
    const char* generalOptions;
    const char* prerequisiteOptions;
    const char* key;
    int32_t result;
  } cases[] = {
      {"silent, mandatory, missing", "q", "m", "Absent", 1},
      {"silent, mandatory, found", "q", "m", "Present", 0},
      {"silent, missing but not mandatory", "q", "", "Absent", 0},
      {"silent, letter in upper case", "q", "M", "Absent", 0},
      // This world has no progress window to show: nothing runs, and what is missing stays so.
      {"basic UI without its window, mandatory, missing", "b", "m", "Absent", 1},
      {"no mode, mandatory, missing", "", "m", "Absent", 0},
  };
  for (const auto& c : cases) {
    // The previous row's run deleted the key, so without a new one the check below would prove
    // nothing.
    world.registry.CreateKeyA(RegistryRoot::CurrentUser, kInterbootContextKey);
    WriteConfig(std::string("[GeneralOptions]\r\nOptions=") + c.generalOptions +
                "\r\n[PREREQUISITES]\r\nApp1=Runtime\r\n[Runtime]\r\nSetupFile=r.exe\r\n"
                "Options=" +
                c.prerequisiteOptions +
                "\r\nSearchType1=5\r\n"
                "SearchString1=HKLM\\Software\\" +
                c.key + "\r\n");
    EXPECT_EQ(RunOnce(), c.result) << c.what;
    EXPECT_FALSE(ContextKeyExists()) << c.what << ": no reboot is pending";
  }
}

TEST_F(ChainerRunTest, SilentLetterDecidesWhetherWindowsAreShown) {
  // With qb the run is silent, so b does not cancel q, and an upper-case Q has no effect.
  const struct {
    const char* options;
    bool silent;
  } cases[] = {{"q", true}, {"qb", true}, {"Q", false}, {"b", false}, {"", false}};
  for (const auto& c : cases) {
    WriteConfig(std::string("[GeneralOptions]\r\nOptions=") + c.options + "\r\n");
    ChainerApp app(world.Get(), log);
    app.Run();
    EXPECT_EQ(app.Silent(), c.silent) << c.options;
    EXPECT_EQ(app.ShowDialogs(), !c.silent) << c.options;
    EXPECT_EQ(app.Package().chainerFolder, u"C:\\T\\X\\");
  }
}

TEST_F(ChainerRunTest, TheLogListedForCleanupStaysBecauseItIsStillOpen) {
  world.files.AddFile(u"C:\\T\\X\\a.cab", "x");
  world.files.AddFile(u"C:\\T\\X\\setup.log", "\xFF\xFE");  // from an earlier run
  // The \x01 separates the two file names. The literal breaks off after it because C is a
  // hexadecimal digit: in one piece, the escape would be read as \x01C.
  WriteConfig(
      "[GeneralOptions]\r\nOptions=q\r\n[PREREQUISITES]\r\n[PREREQ_CHAINER]\r\n"
      "CleanupFolders=C:\\T\\X\r\nCleanupFiles=C:\\T\\X\\setup.log\x01"
      "C:\\T\\X\\a.cab\r\nLogFile=C:\\T\\X\\setup.log\r\n");
  {
    // The inner scope ends the app before the files are checked, while the log belongs to the
    // fixture and still holds its file open.
    ChainerApp app(world.Get(), log);
    app.Run();
    log.WriteEntry(u"an entry of the run");  // the file is open from the first entry on
  }
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\a.cab"));
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\setup.ini"));
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\setup.log"))
      << "Windows refuses to delete an open file";
  log.CloseLog();
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\setup.log"));
}

TEST(RunChainerTest, ReleasesComOnlyWhenItInitialisedIt) {
  // The last code has its top bit set, so the cast makes it negative, as failing HRESULTs are. The
  // result stays 0 there too.
  for (int32_t hr : {win::kSOk, win::kSFalse, static_cast<int32_t>(0x80010106)}) {
    fake::FakePlatform world;
    ChainerLog log(world.files, world.systemInfo, world.sync);
    world.com.initializeResult = hr;
    EXPECT_EQ(RunChainer(world.Get(), log), 0);
    EXPECT_EQ(world.com.initializeCalls, 1);
    EXPECT_EQ(world.com.uninitializeCalls, hr == win::kSOk ? 1 : 0) << hr;
  }
}

}  // namespace
}  // namespace prereq
