/*
 * Checks the helpers for folder trees, path tests, temporary names, drive lists and file sizes
 * against a fake file system instead of the real disk. A test prepares the fake with folders,
 * files, drives or planned failures, calls one helper with it, and judges both the returned value
 * and what the fake recorded, such as removal attempts and call counts. A failure has to be
 * planned before the call it should hit. Folder creation reports Windows error codes with 0 for
 * success, while the other helpers express failure as an empty or zero result.
 */
#include "base/file_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_files.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using Paths = std::vector<Text>;

// GoogleTest builds a new fixture object for each test, so folders, planned failures and recorded
// calls never carry over from one test to the next.
class FileSystemTest : public ::testing::Test {
 protected:
  fake::FakeFiles files;
};

TEST_F(FileSystemTest, CreateFolderTreeMakesTheFoldersOfAFileParentFirst) {
  Paths created;
  // The drive itself is not reported as a created folder, so the walk yields C:\a first and C:\a\b
  // second.
  EXPECT_EQ(CreateFolderTree(files, u"C:\\a\\b\\file.txt", false, &created), 0u);
  EXPECT_EQ(created, (Paths{u"C:\\a", u"C:\\a\\b"}));
  EXPECT_TRUE(files.IsFolder(u"C:\\a\\b"));
  EXPECT_FALSE(files.Exists(u"C:\\a\\b\\file.txt")) << "the last component is a file name";
}

TEST_F(FileSystemTest, CreateFolderTreeListsOnlyWhatItMade) {
  files.AddFolder(u"C:\\a");
  Paths created;
  // C:\a is there already, so it is passed over without an error and stays out of the list.
  EXPECT_EQ(CreateFolderTree(files, u"C:\\a\\b\\file.txt", false, &created), 0u);
  EXPECT_EQ(created, Paths{u"C:\\a\\b"});

  // Emptied here so that the next comparison shows the work of one call alone.
  created.clear();
  // With true the last component is a folder too, so c itself is made; with false it would be
  // taken for a file name.
  EXPECT_EQ(CreateFolderTree(files, u"C:\\a\\b\\c", true, &created), 0u);
  EXPECT_EQ(created, Paths{u"C:\\a\\b\\c"});
  created.clear();
  EXPECT_EQ(CreateFolderTree(files, u"C:\\a\\b\\c", true, &created), 0u) << "already there";
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(CreateFolderTree(files, u"C:\\a\\b\\c\\d", true), 0u) << "no list asked for";
  EXPECT_TRUE(files.IsFolder(u"C:\\a\\b\\c\\d"));
}

TEST_F(FileSystemTest, CreateFolderTreeKeepsTheLongPathPrefix) {
  Paths created;
  EXPECT_EQ(CreateFolderTree(files, u"\\\\?\\C:\\long\\x.bin", false, &created), 0u);
  EXPECT_EQ(created, Paths{u"\\\\?\\C:\\long"});
}

TEST_F(FileSystemTest, CreateFolderTreeStopsAtAFailureAndUndoesTheEmptyFolderItMade) {
  // The third of four folders fails: a and b are made, c is refused and d is not reached. The undo
  // covers b alone, so a stays behind although it is now empty.
  files.FailCreateDirectory(u"C:\\a\\b\\c", win::kErrorAccessDenied);
  Paths created;
  EXPECT_EQ(CreateFolderTree(files, u"C:\\a\\b\\c\\d\\f.txt", false, &created),
            win::kErrorAccessDenied);
  // The list still names C:\a\b after its removal. After a failure it therefore tells what was
  // made on the way, not what is left on disk.
  EXPECT_EQ(created, (Paths{u"C:\\a", u"C:\\a\\b"}));
  EXPECT_EQ(files.RemoveAttempts(), Paths{u"C:\\a\\b"});
  EXPECT_FALSE(files.Exists(u"C:\\a\\b"));
  EXPECT_TRUE(files.IsFolder(u"C:\\a")) << "only the folder built so far is undone";
  EXPECT_FALSE(files.Exists(u"C:\\a\\b\\c\\d"));
}

TEST_F(FileSystemTest, CreateFolderTreeLeavesAFolderItDidNotMake) {
  files.AddFolder(u"C:\\dl");  // empty, but not ours
  // C:\dl is empty, so an undo would succeed in removing it. The absence of any attempt shows that
  // only a folder made by the same call is undone.
  files.FailCreateDirectory(u"C:\\dl\\sub", win::kErrorAccessDenied);
  EXPECT_EQ(CreateFolderTree(files, u"C:\\dl\\sub\\f.txt", false), win::kErrorAccessDenied);
  EXPECT_TRUE(files.RemoveAttempts().empty());
  EXPECT_TRUE(files.IsFolder(u"C:\\dl"));
}

TEST_F(FileSystemTest, CreateFolderTreeGoesPastTheShareOfAUncPath) {
  files.AddFolder(u"\\\\server\\share");
  // Refusing the share must not end the walk, unlike a refusal on a drive path, because the folder
  // to create lies below it.
  files.FailCreateDirectory(u"\\\\server\\share", win::kErrorAccessDenied);
  Paths created;
  EXPECT_EQ(CreateFolderTree(files, u"\\\\server\\share\\new", true, &created), 0u);
  EXPECT_EQ(created, Paths{u"\\\\server\\share\\new"});
  EXPECT_TRUE(files.IsFolder(u"\\\\server\\share\\new"));
}

TEST_F(FileSystemTest, CreateFolderTreeOnAUncPathReportsTheLastFailure) {
  // The share fails with access denied, then a and b fail for want of a parent. The later code
  // replaces the earlier one, so the caller sees path not found and not the first cause.
  files.FailCreateDirectory(u"\\\\server\\share", win::kErrorAccessDenied);
  // No share folder exists: every further folder fails without parent, and no folder is removed.
  EXPECT_EQ(CreateFolderTree(files, u"\\\\server\\share\\a\\b", true), win::kErrorPathNotFound);
  EXPECT_TRUE(files.RemoveAttempts().empty());
}

TEST_F(FileSystemTest, CreateFolderTreeOfAPathWithoutComponentsTouchesNothing) {
  for (const char16_t* path : {u"\\", u""}) {
    EXPECT_EQ(CreateFolderTree(files, path, true), win::kErrorInvalidName) << Narrow(path);
  }
  // Here a drive is left once the file name is taken off, and that counts as success, unlike the
  // two paths above.
  EXPECT_EQ(CreateFolderTree(files, u"C:\\file.txt", false), 0u) << "nothing to create";
  EXPECT_TRUE(files.RemoveAttempts().empty());
}

TEST_F(FileSystemTest, RemoveEmptyFoldersClimbsWhileLongerThanTheStopFolder) {
  struct Case {
    const char16_t* folder;
    const char16_t* stop;
    Paths attempts;
  };
  // The length of the folder is compared with that of the stop folder before each removal. From
  // C:\dl\a\b with stop C:\dl the lengths are 9, 7 and 5: the first two exceed 5 and are tried,
  // the third does not and ends the climb. C:\a is longer than the last two stops, yet nothing is
  // tried, so such stops switch the removal off.
  const Case cases[] = {
      {u"C:\\dl\\a\\b", u"C:\\dl\\", {u"C:\\dl\\a\\b", u"C:\\dl\\a"}},
      {u"C:\\dl\\a\\b", u"C:\\dl", {u"C:\\dl\\a\\b", u"C:\\dl\\a"}},
      {u"C:\\dl", u"C:\\dl", {}},
      // Lengths only: a folder elsewhere that is longer than the stop folder goes too.
      {u"D:\\other\\x", u"C:\\dl", {u"D:\\other\\x", u"D:\\other"}},
      {u"C:\\a\\b", u"C:\\", {u"C:\\a\\b", u"C:\\a"}},
      {u"C:\\a", u"", {}},
      {u"C:\\a", u"\\", {}},
  };
  for (const Case& c : cases) {
    // A fresh fake keeps the attempts of one case out of the next. It holds none of the folders
    // named, which shows that the climb goes on to the parent regardless.
    fake::FakeFiles world;
    RemoveEmptyFolders(world, c.folder, c.stop);
    EXPECT_EQ(world.RemoveAttempts(), c.attempts) << Narrow(c.folder) << " " << Narrow(c.stop);
  }
}

TEST_F(FileSystemTest, RemoveEmptyFoldersKeepsFoldersThatHoldSomething) {
  files.AddFile(u"C:\\dl\\a\\keep.txt", "x");
  // c goes first, which leaves b empty so that it can go as well; a still holds keep.txt and
  // survives.
  files.AddFolder(u"C:\\dl\\a\\b\\c");
  RemoveEmptyFolders(files, u"C:\\dl\\a\\b\\c", u"C:\\dl");
  EXPECT_FALSE(files.Exists(u"C:\\dl\\a\\b"));
  EXPECT_TRUE(files.Exists(u"C:\\dl\\a\\keep.txt"));
}

TEST_F(FileSystemTest, CountFolderEntriesLeavesOutTheDotEntries) {
  files.AddFolder(u"C:\\empty");
  files.AddFile(u"C:\\two\\a.txt", "");
  files.AddFolder(u"C:\\two\\sub");
  files.AddFile(u"C:\\file.txt", "x");
  EXPECT_EQ(CountFolderEntries(files, u"C:\\empty"), 0);
  EXPECT_EQ(CountFolderEntries(files, u"C:\\two"), 2);
  // A file, a missing folder and a folder that cannot be listed all count as 0, so a caller cannot
  // tell them from an empty folder.
  EXPECT_EQ(CountFolderEntries(files, u"C:\\file.txt"), 0);
  EXPECT_EQ(CountFolderEntries(files, u"C:\\none"), 0);
  // The failure is planned for the search pattern, the folder plus \*, because that is what the
  // helper lists.
  files.FailListFolder(u"C:\\two\\*", win::kErrorAccessDenied);
  EXPECT_EQ(CountFolderEntries(files, u"C:\\two"), 0);
}

TEST_F(FileSystemTest, PathExistsOnlyForAbsolutePathsOfExistingEntries) {
  files.AddFile(u"C:\\T\\setup.exe", "MZ");
  files.AddFolder(u"\\\\server\\share\\dl");
  ASSERT_TRUE(files.SetCurrentDirectory(u"C:\\T"));
  struct Case {
    const char16_t* path;
    bool exists;
  };
  // Letter case does not matter, and files and folders count alike, on drives as well as on UNC
  // shares.
  const Case cases[] = {
      {u"C:\\T\\setup.exe", true},
      {u"c:\\t\\SETUP.EXE", true},
      {u"C:\\T", true},
      {u"C:\\T\\", false},    // a folder named with its trailing backslash is not found
      {u"setup.exe", false},  // relative, though present in the current folder
      {u"T\\setup.exe", false},
      {u"\\\\server\\share\\dl", true},
      {u"C:\\T\\none.exe", false},
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PathExists(files, c.path), c.exists) << Narrow(c.path);
}

TEST_F(FileSystemTest, ReserveTempFileNameLeavesNoFileBehind) {
  const Text name = ReserveTempFileName(files, u"EXE");
  ASSERT_FALSE(name.empty());
  // The 3 is the length of the prefix EXE, which follows the temp folder directly in the name.
  EXPECT_EQ(name.substr(0, files.tempPath.size() + 3), files.tempPath + u"EXE");
  EXPECT_FALSE(files.Exists(name));
  // The file made while reserving the name is deleted again, so the name is free and nothing holds
  // it for the caller.
  EXPECT_EQ(files.Deleted(), Paths{name});
  EXPECT_NE(ReserveTempFileName(files, u"EXE"), name);

  files.FailTempFileName(win::kErrorAccessDenied);
  EXPECT_TRUE(ReserveTempFileName(files, u"EXE").empty());
  files.tempPath.clear();
  EXPECT_TRUE(ReserveTempFileName(files, u"EXE").empty());
}

TEST_F(FileSystemTest, FixedDriveRootsKeepsTheSystemsOrder) {
  files.SetDrives({{u"A:\\", win::kDriveRemovable},
                   {u"C:\\", win::kDriveFixed},
                   {u"D:\\", win::kDriveCdrom},
                   {u"E:\\", win::kDriveFixed},
                   {u"N:\\", win::kDriveRemote}});
  EXPECT_EQ(FixedDriveRoots(files), (Paths{u"C:\\", u"E:\\"}));
  EXPECT_EQ(files.LogicalDriveStringsCalls(), 1);
}

TEST_F(FileSystemTest, FixedDriveRootsOfAllTwentySixDrivesAsksForTheLargerBuffer) {
  std::vector<std::pair<Text, uint32_t>> drives;
  // Each root takes 3 characters and a null, so 26 drives need 104, and the null that closes the
  // list makes 105. Five drives need only 21, which is why one call is enough in the test above.
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    drives.push_back({Text{letter, u':', u'\\'}, win::kDriveFixed});
  }
  files.SetDrives(drives);
  const Paths roots = FixedDriveRoots(files);
  ASSERT_EQ(roots.size(), 26u) << "105 characters do not fit into 100";
  EXPECT_EQ(roots.back(), u"Z:\\");
  EXPECT_EQ(files.LogicalDriveStringsCalls(), 2);
}

TEST_F(FileSystemTest, FixedDriveRootsIsEmptyWhenTheSystemGivesNoList) {
  files.FailLogicalDriveStrings();
  EXPECT_TRUE(FixedDriveRoots(files).empty());
}

TEST_F(FileSystemTest, FileSizeOfIsZeroForFilesThatCannotBeOpened) {
  // The size lies above 65535, so a result cut to 16 bits would show up as 4464.
  files.AddFile(u"C:\\dl\\a.bin", std::string(70000, 'x'));
  files.AddFolder(u"C:\\dl\\sub");
  EXPECT_EQ(FileSizeOf(files, u"C:\\dl\\a.bin"), 70000u);
  EXPECT_EQ(FileSizeOf(files, u"C:\\dl\\none.bin"), 0u);
  EXPECT_EQ(FileSizeOf(files, u"C:\\dl\\sub"), 0u);
  // The same file gave 70000 just before, so the 0 comes from the failed open alone. A caller
  // cannot tell it from the size of an empty file.
  files.FailOpen(u"C:\\dl\\a.bin", win::kErrorSharingViolation);  // held open elsewhere
  EXPECT_EQ(FileSizeOf(files, u"C:\\dl\\a.bin"), 0u);
}

}  // namespace
}  // namespace prereq
