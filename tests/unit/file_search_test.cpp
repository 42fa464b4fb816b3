#include "detect/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

uint32_t Ms(uint32_t a, uint32_t b) { return (a << 16) | b; }

class FileSearchTest : public ::testing::Test {
 protected:
  std::vector<Text> Find(TextView searchString, TextView min = u"", TextView max = u"",
                         bool use64 = false) {
    return FindFileVersions(world.Get(), formatter, searchString,
                            {ParseVersion(min), ParseVersion(max)}, use64);
  }
  bool LookedAt(TextView pattern) const {
    const auto& seen = world.files.lookups;
    return std::find(seen.begin(), seen.end(), Text(pattern)) != seen.end();
  }

  fake::FakePlatform world;
  ValueFormatter formatter{world.Get()};
};

TEST_F(FileSearchTest, AFormattedPathGivesTheFilesVersionNormalised) {
  world.files.SetFileVersion(u"C:\\windows\\system32\\msiexec.exe", Ms(5, 0), Ms(7601, 0));
  world.files.AddFile(u"C:\\windows\\system32\\plain.txt", "text");
  world.files.SetFileVersion(u"C:\\Tools\\odd.dll", Ms(65535, 65535), Ms(65535, 65535));
  EXPECT_EQ(Find(u"[SystemFolder]msiexec.exe"), (std::vector<Text>{u"5.0.7601"}));
  EXPECT_EQ(Find(u"[SystemFolder]plain.txt"), (std::vector<Text>{u"0.0.0.0"}))
      << "a file without a version resource";
  EXPECT_EQ(Find(u"C:\\Tools\\odd.dll"), (std::vector<Text>{u"0.0.0.0"}));
  EXPECT_EQ(Find(u"[SystemFolder]missing.exe"), (std::vector<Text>{}));
  EXPECT_EQ(Find(u"[NoSuchFolder]msiexec.exe"), (std::vector<Text>{}));
  EXPECT_TRUE(LookedAt(u"[NoSuchFolder]msiexec.exe")) << "an unresolved token stays in the path";
}

TEST_F(FileSearchTest, ABareNameIsLookedForOnEveryFixedDriveToTheDepthGiven) {
  world.files.SetDrives(
      {{u"C:\\", win::kDriveFixed}, {u"D:\\", win::kDriveCdrom}, {u"E:\\", win::kDriveFixed}});
  world.files.SetFileVersion(u"D:\\x.dll", Ms(9, 0), 0);
  world.files.SetFileVersion(u"E:\\a\\b\\x.dll", Ms(2, 0), 0);
  world.files.SetFileVersion(u"E:\\a\\b\\c\\x.dll", Ms(3, 0), 0);
  world.files.AddFolder(u"C:\\Users\\u");
  EXPECT_EQ(Find(u"x.dll?2"), (std::vector<Text>{u"2.0"}));
  const std::vector<Text> expected = {
      u"C:\\x.dll", u"C:\\*", u"C:\\Users\\x.dll", u"C:\\Users\\*", u"C:\\Users\\u\\x.dll",
      u"E:\\x.dll", u"E:\\*", u"E:\\a\\x.dll",     u"E:\\a\\*",     u"E:\\a\\b\\x.dll",
  };
  EXPECT_EQ(world.files.lookups, expected) << "the file first, then the folders below";
  EXPECT_EQ(Find(u"x.dll?3"), (std::vector<Text>{u"2.0"})) << "stops at the first accepted";
  EXPECT_EQ(Find(u"x.dll"), (std::vector<Text>{})) << "depth 0: the roots only";
  EXPECT_EQ(Find(u"x.dll?1"), (std::vector<Text>{}));
}

TEST_F(FileSearchTest, TheDrivesAfterTheOneWithAnAcceptedFileAreNotSearched) {
  world.files.SetDrives({{u"C:\\", win::kDriveFixed}, {u"E:\\", win::kDriveFixed}});
  world.files.SetFileVersion(u"C:\\x.dll", Ms(1, 0), 0);
  world.files.SetFileVersion(u"E:\\x.dll", Ms(2, 0), 0);
  EXPECT_EQ(Find(u"x.dll"), (std::vector<Text>{u"1.0"}));
  EXPECT_FALSE(LookedAt(u"E:\\x.dll"));
  EXPECT_EQ(Find(u"x.dll", u"2.0"), (std::vector<Text>{u"1.0", u"2.0"}))
      << "C: holds none within the bounds: E: is searched";
}

TEST_F(FileSearchTest, VersionsOutsideTheBoundsAreKeptAndTheSearchGoesOn) {
  world.files.SetFileVersion(u"C:\\x.dll", Ms(1, 0), 0);
  world.files.SetFileVersion(u"C:\\a\\x.dll", Ms(2, 5), 0);
  world.files.SetFileVersion(u"C:\\b\\x.dll", Ms(3, 0), 0);
  EXPECT_EQ(Find(u"x.dll?1", u"2.0", u"2.9"), (std::vector<Text>{u"1.0", u"2.5"}));
  EXPECT_FALSE(LookedAt(u"C:\\b\\x.dll"));
  EXPECT_EQ(Find(u"x.dll?1", u"5.0"), (std::vector<Text>{u"1.0", u"2.5", u"3.0"}));
  EXPECT_EQ(Find(u"x.dll?1", u"65535.65535.65535.65535"), (std::vector<Text>{u"1.0"}))
      << "a bound of all 65535 counts as absent for the stop";
}

TEST_F(FileSearchTest, APathWithABackslashOrATokenIsTheOnlyCandidate) {
  world.files.SetDrives({{u"C:\\", win::kDriveFixed}, {u"E:\\", win::kDriveFixed}});
  world.files.SetFileVersion(u"C:\\Tools\\sub\\t.exe", Ms(4, 1), 0);
  EXPECT_EQ(Find(u"C:\\Tools\\t.exe?1"), (std::vector<Text>{u"4.1"}));
  world.files.lookups.clear();
  world.environment.SetVariable(u"TOOLS", u"C:\\Tools\\");
  EXPECT_EQ(Find(u"%TOOLS%t.exe?1"), (std::vector<Text>{u"4.1"}));
  EXPECT_EQ(world.files.lookups.front(), u"C:\\Tools\\t.exe") << "no drive candidates";
  EXPECT_FALSE(LookedAt(u"E:\\t.exe"));
  world.files.lookups.clear();
  EXPECT_EQ(Find(u"?C:\\Tools\\t.exe?1"), (std::vector<Text>{}));
  EXPECT_EQ(world.files.lookups, (std::vector<Text>{u"?C:\\Tools\\t.exe", u"?C:\\Tools\\*"}))
      << "a '?' in the first position belongs to the path; the second one starts the depth";
  world.files.lookups.clear();
  world.environment.SetVariable(u"TOOLFOLDER", u"C:\\Tools");
  EXPECT_EQ(Find(u"%TOOLFOLDER%"), (std::vector<Text>{u"0.0.0.0"}))
      << "a folder is an entry too, and has no version";
}

TEST_F(FileSearchTest, ANameWithoutFolderAfterFormattingIsLookedForInTheCurrentFolder) {
  world.files.SetFileVersion(u"C:\\work\\here.dll", Ms(1, 2), 0);
  ASSERT_TRUE(world.files.SetCurrentDirectory(u"C:\\work"));
  EXPECT_EQ(Find(u"%UNSET%here.dll"), (std::vector<Text>{u"1.2"}));
  EXPECT_EQ(world.files.lookups, (std::vector<Text>{u"here.dll"}));
}

TEST_F(FileSearchTest, AWildcardNameMatchesButHasNoVersion) {
  world.files.SetFileVersion(u"C:\\Tools\\a.dll", Ms(4, 1), 0);
  EXPECT_EQ(Find(u"C:\\Tools\\*.dll"), (std::vector<Text>{u"0.0.0.0"}));
}

TEST_F(FileSearchTest, The64BitViewSearchesTheRealSystemFolderAndRestoresRedirection) {
  world.files.ModelWow64Redirection(&world.systemInfo.redirectionOff);
  world.files.SetFileVersion(u"C:\\windows\\system32\\a.dll", Ms(6, 1), Ms(64, 0));
  world.files.SetFileVersion(u"C:\\windows\\syswow64\\a.dll", Ms(6, 1), Ms(32, 0));
  EXPECT_EQ(Find(u"[SystemFolder]a.dll"), (std::vector<Text>{u"6.1.32"}));
  EXPECT_EQ(world.systemInfo.disableCalls, 0);
  EXPECT_EQ(Find(u"[SystemFolder]a.dll", u"", u"", true), (std::vector<Text>{u"6.1.64"}));
  EXPECT_EQ(world.systemInfo.disableCalls, 1);
  EXPECT_EQ(world.systemInfo.revertCalls, 1);
  EXPECT_FALSE(world.systemInfo.redirectionOff);
  EXPECT_EQ(Find(u"[SystemFolder]a.dll"), (std::vector<Text>{u"6.1.32"}));
}

TEST_F(FileSearchTest, FoldersThatCannotBeListedAreSkipped) {
  world.files.SetFileVersion(u"C:\\a\\x.dll", Ms(1, 0), 0);
  world.files.SetFileVersion(u"C:\\b\\x.dll", Ms(2, 0), 0);
  world.files.FailListFolder(u"C:\\a\\*", win::kErrorAccessDenied);
  EXPECT_EQ(Find(u"x.dll?2", u"2.0"), (std::vector<Text>{u"1.0", u"2.0"}));
  world.files.FailListFolder(u"C:\\*", win::kErrorAccessDenied);
  EXPECT_EQ(Find(u"x.dll?2"), (std::vector<Text>{}));
}

}  // namespace
}  // namespace prereq
