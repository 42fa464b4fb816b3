// What the kernel's folder, temporary-name, drive and short-name services do; the fake must behave
// the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "contract/world.h"
#include "fakes/fake_text.h"

namespace prereq::contract {
namespace {

// Checks how folders are made, listed and removed, and how temporary names, free space, drives and
// short names are reported. Each test builds what it needs in a scratch folder, mostly through
// WriteFile, and reads it back through FindFirst or the sorted listing from Names. The helpers
// CountFolderEntries, CreateFolderTree and FixedDriveRoots, which take the same Files object, are
// tested beside the calls. Folder creation returns an error code with 0 for success, while removal
// returns only true or false.
class FoldersContract : public ::testing::Test {
 protected:
  Files& files = CurrentWorld().Get().files;
  Text folder = CurrentWorld().ScratchFolder();

  // The file is opened without sharing, but the handle closes on return, so the test can list or
  // delete the file straight away.
  void WriteFile(TextView path, const std::string& bytes) {
    uint32_t error = 0;
    auto file = files.CreateFile(path, win::kGenericWrite, 0, win::kCreateAlways,
                                 win::kFileAttributeNormal, &error);
    ASSERT_TRUE(file);
    uint32_t written = 0;
    ASSERT_TRUE(file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written));
  }
  std::vector<Text> Names(TextView pattern, uint32_t* error) {
    std::vector<FindEntry> entries;
    *error = files.ListFolder(pattern, &entries);
    std::vector<Text> names;
    for (const FindEntry& entry : entries) names.push_back(entry.name);
    // The order of a listing depends on the file system, so the names are sorted to make them
    // comparable. The sort goes by character code, which puts "Setup.exe" before "data".
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FoldersContract, ListingAFolderCountsItsDotEntries) {
  const Text sub = folder + u"\\sub";
  ASSERT_EQ(files.CreateDirectory(sub), 0u);
  uint32_t error = 99;
  EXPECT_EQ(Names(sub + u"\\*", &error), (std::vector<Text>{u".", u".."}));
  EXPECT_EQ(error, 0u);
  // The count leaves out "." and "..": the listing has two names here and the count is 0; with a
  // file and a folder added it is four against 2.
  EXPECT_EQ(CountFolderEntries(files, sub), 0);

  WriteFile(sub + u"\\Setup.exe", "MZ");
  ASSERT_EQ(files.CreateDirectory(sub + u"\\data"), 0u);
  EXPECT_EQ(Names(sub + u"\\*", &error), (std::vector<Text>{u".", u"..", u"Setup.exe", u"data"}));
  EXPECT_EQ(CountFolderEntries(files, sub), 2);
  // A pattern without wildcards matches one name, ignoring case, and returns it as stored.
  EXPECT_EQ(Names(sub + u"\\setup.EXE", &error), std::vector<Text>{u"Setup.exe"});
  EXPECT_EQ(Names(sub + u"\\*.exe", &error), std::vector<Text>{u"Setup.exe"});
}

TEST_F(FoldersContract, ListingNothingReportsWhy) {
  uint32_t error = 0;
  // The folder exists but nothing matches, which gives a different error from a folder that is
  // missing.
  EXPECT_TRUE(Names(folder + u"\\*.none", &error).empty());
  EXPECT_EQ(error, win::kErrorFileNotFound);
  EXPECT_TRUE(Names(folder + u"\\missing\\*", &error).empty());
  EXPECT_EQ(error, win::kErrorPathNotFound);
  // A count of 0 does not tell a missing folder from an empty one.
  EXPECT_EQ(CountFolderEntries(files, folder + u"\\missing"), 0);
}

TEST_F(FoldersContract, CreatingAFolderThatIsThereGives183) {
  const Text sub = folder + u"\\new";
  // Only the last folder of a path is created; a missing parent is an error.
  EXPECT_EQ(files.CreateDirectory(sub + u"\\deeper"), win::kErrorPathNotFound);
  EXPECT_EQ(files.CreateDirectory(sub + u"\\"), 0u) << "a trailing backslash is accepted";
  FindEntry entry;
  ASSERT_TRUE(files.FindFirst(sub, &entry));
  EXPECT_TRUE(entry.IsFolder());
  EXPECT_EQ(files.CreateDirectory(sub), win::kErrorAlreadyExists);
  WriteFile(folder + u"\\plain.txt", "x");
  EXPECT_EQ(files.CreateDirectory(folder + u"\\PLAIN.txt"), win::kErrorAlreadyExists)
      << "a file of that name counts too";
}

TEST_F(FoldersContract, TheLongPathPrefixNamesTheSameFolder) {
  ASSERT_EQ(files.CreateDirectory(u"\\\\?\\" + folder + u"\\long"), 0u);
  FindEntry entry;
  ASSERT_TRUE(files.FindFirst(folder + u"\\long", &entry));
  EXPECT_TRUE(entry.IsFolder());
  // The folder made through the prefixed path is met again by the plain one, whatever the case.
  EXPECT_EQ(files.CreateDirectory(folder + u"\\LONG"), win::kErrorAlreadyExists);
  EXPECT_TRUE(files.RemoveDirectory(u"\\\\?\\" + folder + u"\\long"));
}

TEST_F(FoldersContract, OnlyEmptyFoldersAreRemoved) {
  const Text sub = folder + u"\\full";
  ASSERT_EQ(files.CreateDirectory(sub), 0u);
  WriteFile(sub + u"\\a.txt", "x");
  EXPECT_FALSE(files.RemoveDirectory(sub));
  FindEntry entry;
  EXPECT_TRUE(files.FindFirst(sub, &entry));
  EXPECT_FALSE(files.RemoveDirectory(sub + u"\\a.txt")) << "a file is no folder";
  // The folder can go only after its last file has, so this delete must come before the next
  // removal.
  ASSERT_TRUE(files.DeleteFile(sub + u"\\a.txt"));
  EXPECT_TRUE(files.RemoveDirectory(sub + u"\\"));
  EXPECT_FALSE(files.FindFirst(sub, &entry));
  EXPECT_FALSE(files.RemoveDirectory(sub));
}

TEST_F(FoldersContract, ATemporaryNameIsANewEmptyFile) {
  uint32_t error = 99;
  // The number 0 lets the system choose a unique name and create the file at once, which reserves
  // the name.
  const Text first = files.TempFileName(folder + u"\\", u"EXEC", 0, &error);
  ASSERT_FALSE(first.empty()) << error;
  const Text start = fake::Folded(folder + u"\\EXE");
  EXPECT_EQ(fake::Folded(first).substr(0, start.size()), start) << "three letters of the prefix";
  ASSERT_GT(first.size(), 4u);
  EXPECT_EQ(fake::Folded(first.substr(first.size() - 4)), u".TMP");
  FindEntry entry;
  ASSERT_TRUE(files.FindFirst(first, &entry));
  EXPECT_EQ(entry.sizeLow, 0u);
  // The first file still exists, so a second call must come up with another name. The folder is
  // accepted with or without its trailing backslash.
  const Text second = files.TempFileName(folder, u"EXE", 0, &error);
  EXPECT_FALSE(second.empty());
  EXPECT_NE(fake::Folded(second), fake::Folded(first));

  EXPECT_TRUE(files.TempFileName(folder + u"\\missing", u"EXE", 0, &error).empty());
  EXPECT_NE(error, 0u);
}

// The free space of a folder's volume: known for a folder that exists (more than a megabyte on
// any disk a test runs on), none for a folder that is not there.
TEST_F(FoldersContract, DiskFreeSpaceIsKnownOnlyForAFolderThatIsThere) {
  uint64_t free = 0;
  ASSERT_TRUE(files.DiskFreeSpace(folder, &free));
  EXPECT_GT(free, 1024u * 1024u);
  // The marker shows that a failed query does not write to the result.
  uint64_t untouched = 7;
  EXPECT_FALSE(files.DiskFreeSpace(folder + u"\\missing\\deeper", &untouched));
  EXPECT_EQ(untouched, 7u);
}

TEST_F(FoldersContract, DriveRootsListCAsAFixedDrive) {
  Text untouched = u"x";
  const uint32_t needed = files.LogicalDriveStrings(3, &untouched);
  EXPECT_GT(needed, 3u) << "a buffer too small gets the size it needs";
  EXPECT_EQ(untouched, u"x");

  Text roots;
  const uint32_t length = files.LogicalDriveStrings(needed, &roots);
  EXPECT_EQ(length + 1, needed) << "the size asked for is the list and its final terminator";
  ASSERT_EQ(roots.size(), length);
  // The length is given because the text holds a null character, at which a plain literal would
  // end.
  EXPECT_NE(roots.find(Text(u"C:\\\0", 4)), Text::npos) << "each root ends with its terminator";
  EXPECT_EQ(files.DriveType(u"C:\\"), win::kDriveFixed);

  char16_t absent = 0;
  // Walks from Z down to D and keeps the first letter that is not listed. If all are in use,
  // absent stays 0 and the assertion below stops the test.
  for (char16_t letter = u'Z'; letter > u'C' && absent == 0; --letter) {
    if (roots.find(Text{letter, u':'}) == Text::npos) absent = letter;
  }
  ASSERT_NE(absent, 0);
  EXPECT_EQ(files.DriveType(Text{absent, u':', u'\\'}), win::kDriveNoRootDir);

  const std::vector<Text> fixed = FixedDriveRoots(files);
  EXPECT_NE(std::find(fixed.begin(), fixed.end(), u"C:\\"), fixed.end());
}

TEST_F(FoldersContract, AShortPathNamesTheSameFile) {
  const Text path = folder + u"\\a long file name.txt";
  WriteFile(path, "abc");
  // A volume may not make short names, so the test asks only that the result is not empty and
  // leads to the file, whose entry shows the long name.
  const Text shortPath = files.ShortPathName(path);
  ASSERT_FALSE(shortPath.empty());
  FindEntry entry;
  ASSERT_TRUE(files.FindFirst(shortPath, &entry));
  EXPECT_EQ(entry.name, u"a long file name.txt");
  EXPECT_TRUE(files.ShortPathName(folder + u"\\none.txt").empty());
}

TEST_F(FoldersContract, OnlyAnExistingFolderIsADirectory) {
  WriteFile(folder + u"\\file.txt", "x");
  EXPECT_TRUE(files.PathIsDirectory(folder));
  EXPECT_TRUE(files.PathIsDirectory(folder + u"\\"));
  EXPECT_FALSE(files.PathIsDirectory(folder + u"\\file.txt"));
  EXPECT_FALSE(files.PathIsDirectory(folder + u"\\none"));
  EXPECT_FALSE(files.PathIsDirectory(u""));
}

TEST_F(FoldersContract, AFolderTreeIsCreatedParentFirst) {
  std::vector<Text> created;
  // With false the last name is taken as a file, so only a and a\b are made. With true it is a
  // folder as well, and created then lists just c, because its parents already exist.
  EXPECT_EQ(CreateFolderTree(files, folder + u"\\a\\b\\setup.exe", false, &created), 0u);
  EXPECT_EQ(created, (std::vector<Text>{folder + u"\\a", folder + u"\\a\\b"}));
  created.clear();
  EXPECT_EQ(CreateFolderTree(files, folder + u"\\a\\b\\c", true, &created), 0u);
  EXPECT_EQ(created, std::vector<Text>{folder + u"\\a\\b\\c"});

  WriteFile(folder + u"\\file", "x");
  EXPECT_EQ(CreateFolderTree(files, folder + u"\\file\\sub\\x", true), win::kErrorPathNotFound)
      << "a file in the way";
}

}  // namespace
}  // namespace prereq::contract
