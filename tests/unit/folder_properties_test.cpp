/*
 * Checks how folder property names turn into paths, using a fake platform whose answers the tests
 * control. A few names come straight from system calls; the others ask the shell by identifier,
 * then the shfolder library, and at last, for three names on a shell older than version 5, the
 * environment. A later source is asked only when the earlier one could not locate the folder. The
 * setup folder, the loaded library and the shell version are kept after first use, so the order of
 * calls within a test matters.
 */
#include "machine/folder_properties.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// Resolved values start with a drive or the test's own text, so this marker cannot be mistaken for
// one.
constexpr const char* kUnresolved = "(unresolved)";

// Gives every test a platform with plain system, Windows, temp and module paths. The shell folders
// and environment variables are left for the tests to set.
class FolderPropertiesTest : public ::testing::Test {
 protected:
  FolderPropertiesTest() {
    // These assignments run after folders has been built, which works because the paths are read
    // when a name is resolved and not in its constructor.
    platform.environment.systemDirectory = u"C:\\Windows\\System32";
    platform.environment.windowsDirectory = u"C:\\Windows";
    platform.files.tempPath = u"C:\\Temp\\Dir";  // as the system gives it, even without '\'
    platform.process.modulePath = u"C:\\Users\\u\\Temp\\pkg\\prereq.exe";
  }

  // Returns the path, or the marker when the name does not resolve. The start value lets each
  // failing lookup also prove that the output was left alone.
  std::string Resolve(TextView name) {
    Text value = u"untouched";
    if (!folders.ResolveFolderProperty(name, &value)) {
      EXPECT_EQ(value, u"untouched");
      return kUnresolved;
    }
    return Narrow(value);
  }

  // The shell knows no folder and there is no shfolder library: only the environment is left.
  void ShellKnowsNothing(uint32_t shellMajor) {
    platform.shell.shfolderPresent = false;
    // Both libraries get the same version, since Shell32.dll is asked when Shlwapi.dll reports
    // less than 5.
    platform.shell.SetLibraryMajor(u"Shlwapi.dll", shellMajor);
    platform.shell.SetLibraryMajor(u"Shell32.dll", shellMajor);
  }

  // Must stand before folders, which is built from it and has to be destroyed first.
  fake::FakePlatform platform;
  FolderProperties folders{platform.Get()};
};

TEST_F(FolderPropertiesTest, SpecialNamesComeFromTheSystemFolders) {
  platform.shell.SetFolder(win::kCsidlProgramFiles, u"C:\\Program Files (x86)");
  // Folder paths gain a closing backslash, but TempFolder is passed on as the system gave it.
  // ProgramFiles64Folder falls back to the ordinary program folder because ProgramW6432 is not set
  // here. Names are compared with letter case.
  const struct {
    const char16_t* name;
    const char* value;
  } cases[] = {
      {u"SystemFolder", "C:\\Windows\\System32\\"},
      {u"WindowsFolder", "C:\\Windows\\"},
      {u"WindowsVolume", "C:\\"},
      {u"TempFolder", "C:\\Temp\\Dir"},
      {u"SETUPEXEDIR", "C:\\Users\\u\\Temp\\pkg\\"},
      {u"ProgramFiles64Folder", "C:\\Program Files (x86)\\"},
      {u"windowsfolder", kUnresolved},
      {u"SetupExeDir", kUnresolved},
      {u"NoSuchFolder", kUnresolved},
      {u"", kUnresolved},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolve(c.name), c.value) << Narrow(c.name);
    // The names a configuration may use are exactly those that resolve.
    EXPECT_EQ(IsFolderPropertyName(c.name), c.value != std::string(kUnresolved)) << Narrow(c.name);
  }
  // The table's names count as valid even though most have no folder in this test: validity
  // depends on the name, not on the machine.
  for (const ShellFolderRow& row : kShellFolderTable) EXPECT_TRUE(IsFolderPropertyName(row.name));
}

TEST_F(FolderPropertiesTest, ProgramFiles64FolderPrefersProgramW6432) {
  platform.shell.SetFolder(win::kCsidlProgramFiles, u"C:\\Program Files (x86)");
  platform.environment.SetVariable(u"ProgramW6432", u"C:\\Program Files");
  EXPECT_EQ(Resolve(u"ProgramFiles64Folder"), "C:\\Program Files\\");
  // A value that already ends in a backslash gives the same path as one without.
  platform.environment.SetVariable(u"ProgramW6432", u"C:\\Program Files\\");
  EXPECT_EQ(Resolve(u"ProgramFiles64Folder"), "C:\\Program Files\\");
  EXPECT_EQ(Resolve(u"ProgramFilesFolder"), "C:\\Program Files (x86)\\");
  // An empty variable counts like a missing one, and the shell's folder is used.
  platform.environment.SetVariable(u"ProgramW6432", u"");
  EXPECT_EQ(Resolve(u"ProgramFiles64Folder"), "C:\\Program Files (x86)\\");
}

TEST_F(FolderPropertiesTest, FailedSystemCallsLeaveTheNameUnresolved) {
  platform.environment.systemDirectory.clear();
  platform.environment.windowsDirectory.clear();
  platform.files.tempPath.clear();
  // A module path without any folder part leaves nothing to build SETUPEXEDIR from.
  platform.process.modulePath = u"prereq.exe";
  for (const char16_t* name :
       {u"SystemFolder", u"WindowsFolder", u"WindowsVolume", u"TempFolder", u"SETUPEXEDIR"}) {
    EXPECT_EQ(Resolve(name), kUnresolved) << Narrow(name);
  }
}

TEST_F(FolderPropertiesTest, SetupExeDirIsComputedOnce) {
  EXPECT_EQ(Resolve(u"SETUPEXEDIR"), "C:\\Users\\u\\Temp\\pkg\\");
  // The first answer is kept, so a later change of the module path has no effect. Tests that need
  // another path must set it before the first lookup.
  platform.process.modulePath = u"D:\\elsewhere\\prereq.exe";
  EXPECT_EQ(Resolve(u"SETUPEXEDIR"), "C:\\Users\\u\\Temp\\pkg\\");
}

TEST_F(FolderPropertiesTest, EachShellFolderNameAsksForItsOwnIdentifier) {
  const struct {
    const char16_t* name;
    int32_t csidl;
  } rows[] = {
      {u"ProgramFilesFolder", 38},    {u"CommonFilesFolder", 43},  {u"DesktopFolder", 16},
      {u"AllUsersDesktopFolder", 25}, {u"AppDataFolder", 26},      {u"FavoritesFolder", 6},
      {u"StartMenuFolder", 11},       {u"ProgramMenuFolder", 2},   {u"StartupFolder", 7},
      {u"FontsFolder", 20},           {u"LocalAppDataFolder", 28}, {u"CommonAppDataFolder", 35},
      {u"ProgramFiles64Folder", 38},  {u"ProgramFiles", 38},
  };
  // Each identifier gets a folder with its own last character, so a mixed-up row shows at once: 38
  // gives 'A' + 38, which is 'g', and thus C:\Fg. Identifier 27 could not be added this way, as it
  // would give a backslash.
  for (const auto& row : rows) {
    platform.shell.SetFolder(row.csidl,
                             u"C:\\F" + Text(1, static_cast<char16_t>(u'A' + row.csidl)));
  }
  for (const auto& row : rows) {
    EXPECT_EQ(Resolve(row.name),
              "C:\\F" + std::string(1, static_cast<char>('A' + row.csidl)) + "\\")
        << Narrow(row.name);
  }
  EXPECT_EQ(Resolve(u"programfilesfolder"), kUnresolved);
  // The shell hands out an item list for each folder it locates, and the resolver owns it. None
  // may be left, and there must be one release per lookup.
  EXPECT_EQ(platform.shell.itemListsAlive, 0);
  EXPECT_EQ(platform.shell.itemListsFreed, platform.shell.locationCalls);
}

TEST_F(FolderPropertiesTest, ADriveRootGetsNoSecondBackslash) {
  platform.shell.SetFolder(win::kCsidlFonts, u"D:\\");
  EXPECT_EQ(Resolve(u"FontsFolder"), "D:\\");
}

TEST_F(FolderPropertiesTest, ALocatedFolderWithoutAPathIsFinal) {
  // The shell locates the folder but has no path for it. That ends the search, so the good answers
  // planned below in shfolder and the environment must stay unused, while the item list is still
  // freed.
  platform.shell.SetFolderWithoutPath(win::kCsidlProgramFiles);
  platform.shell.SetShfolderFolder(win::kCsidlProgramFiles, u"C:\\From shfolder");
  platform.environment.SetVariable(u"PROGRAMFILES", u"C:\\From environment");
  EXPECT_EQ(Resolve(u"ProgramFilesFolder"), kUnresolved);
  EXPECT_EQ(platform.shell.itemListsFreed, 1);
  EXPECT_EQ(platform.shell.shfolderLoads, 0);
  EXPECT_TRUE(platform.shell.versionQueries.empty());
}

TEST_F(FolderPropertiesTest, ShfolderAnswersWhenTheShellCannotLocate) {
  platform.shell.SetShfolderFolder(win::kCsidlCommonAppData, u"C:\\ProgramData");
  EXPECT_EQ(Resolve(u"CommonAppDataFolder"), "C:\\ProgramData\\");
  EXPECT_EQ(platform.shell.shfolderCalls, (std::vector<int32_t>{win::kCsidlCommonAppData}));
  EXPECT_EQ(Resolve(u"FontsFolder"), kUnresolved);
  EXPECT_EQ(platform.shell.shfolderLoads, 1) << "the library is loaded once and kept";
  // The library stays loaded as long as the resolver lives, even after a lookup in it has failed.
  EXPECT_EQ(platform.shell.shfolderLibrariesAlive, 1);
}

TEST_F(FolderPropertiesTest, AMissingShfolderIsLookedForOnce) {
  ShellKnowsNothing(6);
  EXPECT_EQ(Resolve(u"DesktopFolder"), kUnresolved);
  EXPECT_EQ(Resolve(u"FontsFolder"), kUnresolved);
  // The failed load is remembered as well, so the second name does not try again.
  EXPECT_EQ(platform.shell.shfolderLoads, 1);
}

TEST_F(FolderPropertiesTest, TheEnvironmentServesThreeNamesOnAnOldShell) {
  ShellKnowsNothing(4);
  platform.environment.SetVariable(u"PROGRAMFILES", u"C:\\Programme");
  platform.environment.SetVariable(u"APPDATA", u"C:\\Daten");
  platform.environment.SetVariable(u"ProgramW6432", u"");
  const struct {
    const char16_t* name;
    const char* value;
  } cases[] = {
      {u"ProgramFilesFolder", "C:\\Programme\\"}, {u"ProgramFiles", "C:\\Programme\\"},
      {u"AppDataFolder", "C:\\Daten\\"},          {u"ProgramFiles64Folder", kUnresolved},
      {u"CommonFilesFolder", kUnresolved},        {u"LocalAppDataFolder", kUnresolved},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.name), c.value) << Narrow(c.name);
}

TEST_F(FolderPropertiesTest, TheEnvironmentIsNotAskedOnAVersion5Shell) {
  // Version 5 is the first that rules out the environment, so this is the exact boundary.
  ShellKnowsNothing(5);
  platform.environment.SetVariable(u"PROGRAMFILES", u"C:\\Programme");
  EXPECT_EQ(Resolve(u"ProgramFilesFolder"), kUnresolved);
}

TEST_F(FolderPropertiesTest, AnEnvironmentValueMustBeNonEmptyAndFitIn260Characters) {
  // Version 0 counts as an old shell, so the environment is asked.
  ShellKnowsNothing(0);
  const struct {
    Text value;
    // The limit of 260 includes the closing null, so 259 characters are the longest value
    // accepted. The backslash is added afterwards and does not count against it.
    bool resolves;
  } cases[] = {
      {u"", false},
      {Text(259, u'p'), true},
      {Text(260, u'p'), false},
  };
  for (const auto& c : cases) {
    platform.environment.SetVariable(u"APPDATA", c.value);
    EXPECT_EQ(Resolve(u"AppDataFolder"), c.resolves ? Narrow(c.value) + "\\" : kUnresolved)
        << c.value.size();
  }
  platform.environment.UnsetVariable(u"APPDATA");
  EXPECT_EQ(Resolve(u"AppDataFolder"), kUnresolved);
}

// One pair of library versions, the expected verdict, and the number of libraries that must be
// asked to reach it.
struct VersionCase {
  uint32_t shlwapi;
  uint32_t shell32;
  bool version5;
  size_t queries;
};

class ShellIsVersion5Test : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ShellIsVersion5Test, AsksShlwapiThenShell32OnceForTheRun) {
  const VersionCase& c = GetParam();
  fake::FakePlatform platform;
  platform.shell.SetLibraryMajor(u"Shlwapi.dll", c.shlwapi);
  platform.shell.SetLibraryMajor(u"Shell32.dll", c.shell32);
  FolderProperties folders(platform.Get());
  EXPECT_EQ(folders.ShellIsVersion5(), c.version5);
  // The repeated call must give the same verdict without raising the query count checked below.
  EXPECT_EQ(folders.ShellIsVersion5(), c.version5);
  ASSERT_EQ(platform.shell.versionQueries.size(), c.queries);
  EXPECT_EQ(platform.shell.versionQueries[0], u"Shlwapi.dll");
  if (c.queries == 2) {
    EXPECT_EQ(platform.shell.versionQueries[1], u"Shell32.dll");
  }
}

// Shlwapi.dll at 5 or more settles the matter with one query. Below that Shell32.dll decides, so 4
// and 5 still pass after two queries.
INSTANTIATE_TEST_SUITE_P(Cases, ShellIsVersion5Test,
                         ::testing::Values(VersionCase{6, 6, true, 1}, VersionCase{5, 0, true, 1},
                                           VersionCase{4, 5, true, 2}, VersionCase{4, 4, false, 2},
                                           VersionCase{0, 0, false, 2}));

TEST_F(FolderPropertiesTest, TheShellVersionIsAskedOnceAcrossResolutions) {
  ShellKnowsNothing(4);
  EXPECT_EQ(Resolve(u"ProgramFilesFolder"), kUnresolved);
  EXPECT_EQ(Resolve(u"AppDataFolder"), kUnresolved);
  // Two queries are one for each library. A negative verdict is kept too, so neither the second
  // name nor the direct call below asks again.
  EXPECT_EQ(platform.shell.versionQueries.size(), 2u);
  EXPECT_FALSE(folders.ShellIsVersion5());
  EXPECT_EQ(platform.shell.versionQueries.size(), 2u);
}

}  // namespace
}  // namespace prereq
