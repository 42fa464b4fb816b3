// What the kernel's file services do; the fake must behave the same way.
#include <gtest/gtest.h>

#include <string>

#include "contract/world.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

using testing::Narrow;

// The last name of a path.
TextView NameOf(TextView path) { return path.substr(path.rfind(u'\\') + 1); }

// Writes small files in a scratch folder, reaches them again through the Files interface, and
// checks both the outcome and the error code. Open shares reading and writing, so sharing stays
// out of the way in most tests; the tests about sharing call CreateFile with modes of their own. A
// handle closes when its unique_ptr is destroyed, and many outcomes depend on that, since a delete
// or a second open can fail while a handle lives.
class FilesContract : public ::testing::Test {
 protected:
  Files& files = CurrentWorld().Get().files;
  Text folder = CurrentWorld().ScratchFolder();

  // Deletion is not among the shared rights, so a file opened here cannot be deleted until the
  // handle is closed.
  std::unique_ptr<FileHandle> Open(TextView path, uint32_t access, uint32_t disposition,
                                   uint32_t* error) {
    return files.CreateFile(path, access, win::kFileShareRead | win::kFileShareWrite, disposition,
                            win::kFileAttributeNormal, error);
  }
  // Replaces any file already at the path and closes it on return, so the caller can reopen, move
  // or delete it at once. A failed ASSERT leaves only this helper; the calling test runs on.
  void WriteFile(TextView path, const std::string& bytes) {
    uint32_t error = 0;
    auto file = Open(path, win::kGenericWrite, win::kCreateAlways, &error);
    ASSERT_TRUE(file);
    uint32_t written = 0;
    ASSERT_TRUE(file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written));
    ASSERT_EQ(written, bytes.size());
    ASSERT_TRUE(file->Flush());
  }
};

TEST_F(FilesContract, WhatIsWrittenIsReadBackFromAnyPosition) {
  const Text path = folder + u"\\a.bin";
  WriteFile(path, "0123456789");
  uint32_t error = 0;
  auto file = Open(path, win::kGenericRead, win::kOpenExisting, &error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->SizeLow(), 10u);
  uint64_t size = 0;
  ASSERT_TRUE(file->Size(&size));
  EXPECT_EQ(size, 10u) << "the high part is 0";
  // The position counts from the start: of the ten bytes, six remain after 4. Asking for 16 then
  // succeeds with a short read of 6, so callers must go by the count returned.
  ASSERT_TRUE(file->Seek(4));
  char buffer[16] = {};
  uint32_t read = 0;
  ASSERT_TRUE(file->Read(buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), "456789");
  ASSERT_TRUE(file->Read(buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u) << "end of file reads nothing and succeeds";
}

TEST_F(FilesContract, OpenAlwaysTellsNewFromExisting) {
  const Text path = folder + u"\\log.txt";
  // The odd starting value shows that a successful open really writes the error, rather than
  // leaving it as it was.
  uint32_t error = 99;
  ASSERT_TRUE(Open(path, win::kGenericRead | win::kGenericWrite, win::kOpenAlways, &error));
  EXPECT_EQ(error, win::kErrorSuccess);
  // The first handle was a temporary and is closed by now. This open succeeds too, yet sets an
  // error code: with kOpenAlways the code tells whether the file was there and does not mean
  // failure.
  ASSERT_TRUE(Open(path, win::kGenericRead | win::kGenericWrite, win::kOpenAlways, &error));
  EXPECT_EQ(error, win::kErrorAlreadyExists);
}

TEST_F(FilesContract, AppendingStartsAtTheEnd) {
  const Text path = folder + u"\\log.txt";
  WriteFile(path, "abc");
  uint32_t error = 0;
  {
    auto file = Open(path, win::kGenericRead | win::kGenericWrite, win::kOpenAlways, &error);
    ASSERT_TRUE(file);
    // Opening an existing file puts the position at 0. Without this step "de" would overwrite the
    // first two bytes and leave "dec" instead of "abcde".
    ASSERT_TRUE(file->SeekToEnd());
    uint32_t written = 0;
    ASSERT_TRUE(file->Write("de", 2, &written));
  }
  auto file = Open(path, win::kGenericRead, win::kOpenExisting, &error);
  char buffer[8] = {};
  uint32_t read = 0;
  ASSERT_TRUE(file->Read(buffer, sizeof buffer, &read));
  EXPECT_EQ(std::string(buffer, read), "abcde");
}

TEST_F(FilesContract, CreateNewNeverOpensAFileThatIsThere) {
  const Text path = folder + u"\\new.bat";
  uint32_t error = 99;
  ASSERT_TRUE(Open(path, win::kGenericWrite, win::kCreateNew, &error));
  // The refusal comes from the file's existence, not from sharing, as the first handle is already
  // closed. The code differs from the kErrorAlreadyExists that kOpenAlways gives.
  EXPECT_FALSE(Open(path, win::kGenericWrite, win::kCreateNew, &error));
  EXPECT_EQ(error, win::kErrorFileExists);
}

TEST_F(FilesContract, MissingFileAndMissingFolderAreReported) {
  uint32_t error = 0;
  EXPECT_FALSE(Open(folder + u"\\none.txt", win::kGenericRead, win::kOpenExisting, &error));
  EXPECT_EQ(error, win::kErrorFileNotFound);
  // kOpenAlways creates a missing file but not a missing folder, so the error names the path, not
  // the file.
  EXPECT_FALSE(Open(folder + u"\\no\\x.txt", win::kGenericWrite, win::kOpenAlways, &error));
  EXPECT_EQ(error, win::kErrorPathNotFound);
}

TEST_F(FilesContract, FindFirstReportsSizeAndKind) {
  WriteFile(folder + u"\\Setup.INI", std::string(300, 'x'));
  FindEntry entry;
  ASSERT_TRUE(files.FindFirst(folder + u"\\setup.ini", &entry)) << "names ignore case";
  EXPECT_EQ(entry.sizeLow, 300u);
  EXPECT_FALSE(entry.IsFolder());
  // The entry carries the name as it was stored, not as it was asked for.
  EXPECT_EQ(entry.name, u"Setup.INI");

  // Without a trailing backslash the folder itself is the entry found.
  ASSERT_TRUE(files.FindFirst(folder, &entry));
  EXPECT_TRUE(entry.IsFolder());

  // The marker 7 shows that a failed lookup leaves the caller's entry alone.
  FindEntry untouched;
  untouched.sizeLow = 7;
  EXPECT_FALSE(files.FindFirst(folder + u"\\", &untouched)) << "a trailing backslash finds nothing";
  EXPECT_FALSE(files.FindFirst(folder + u"\\none", &untouched));
  EXPECT_EQ(untouched.sizeLow, 7u);
}

TEST_F(FilesContract, DeleteRemovesFilesOnly) {
  const Text path = folder + u"\\gone.txt";
  WriteFile(path, "x");
  EXPECT_TRUE(files.DeleteFile(path));
  FindEntry entry;
  EXPECT_FALSE(files.FindFirst(path, &entry));
  EXPECT_FALSE(files.DeleteFile(path));
  EXPECT_FALSE(files.DeleteFile(folder));
}

TEST_F(FilesContract, MoveRenamesButNeverReplaces) {
  const Text from = folder + u"\\from.txt";
  const Text to = folder + u"\\to.txt";
  WriteFile(from, "abc");
  WriteFile(to, "old");
  EXPECT_EQ(files.MoveFile(from, to), win::kErrorAlreadyExists);
  // The refused move left the source in place, so the same call succeeds once the target is gone.
  ASSERT_TRUE(files.DeleteFile(to));
  EXPECT_EQ(files.MoveFile(from, to), 0u);
  FindEntry entry;
  EXPECT_FALSE(files.FindFirst(from, &entry));
  ASSERT_TRUE(files.FindFirst(to, &entry));
  EXPECT_EQ(entry.sizeLow, 3u);
  EXPECT_EQ(files.MoveFile(from, to), win::kErrorFileNotFound);
}

TEST_F(FilesContract, MoveOverTakesThePlaceOfAnExistingFile) {
  const Text from = folder + u"\\new.txt";
  const Text to = folder + u"\\kept.txt";
  WriteFile(from, "abcd");
  WriteFile(to, "old");
  EXPECT_EQ(files.MoveOver(from, to), 0u);
  FindEntry entry;
  EXPECT_FALSE(files.FindFirst(from, &entry));
  ASSERT_TRUE(files.FindFirst(to, &entry));
  // The sizes tell the files apart: 4 bytes is the moved "abcd", 3 would be the "old" it replaced.
  EXPECT_EQ(entry.sizeLow, 4u);
  EXPECT_EQ(files.MoveOver(from, to), win::kErrorFileNotFound);
  // A move whose source is missing must fail without touching the target.
  ASSERT_TRUE(files.FindFirst(to, &entry));
  EXPECT_EQ(entry.sizeLow, 4u);
}

TEST_F(FilesContract, AFileHeldOpenWithoutSharingIsNeitherDeletedNorOpened) {
  const Text path = folder + u"\\held.txt";
  WriteFile(path, "abc");
  uint32_t error = 0;
  // Share mode 0 refuses every other open, even one that only reads, for as long as this handle
  // lives.
  auto held = files.CreateFile(path, win::kGenericRead, 0, win::kOpenExisting,
                               win::kFileAttributeNormal, &error);
  ASSERT_TRUE(held);
  EXPECT_FALSE(files.DeleteFile(path));
  EXPECT_FALSE(Open(path, win::kGenericRead, win::kOpenExisting, &error));
  EXPECT_EQ(error, win::kErrorSharingViolation);
}

TEST_F(FilesContract, CurrentDirectoryFollowsSetCurrentDirectory) {
  // On Windows the current directory belongs to the whole process, so it is saved here and put
  // back at the end; otherwise later relative paths would start from the scratch folder.
  const Text before = files.CurrentDirectory();
  ASSERT_TRUE(files.SetCurrentDirectory(folder));
  EXPECT_EQ(files.CurrentDirectory(), folder);
  EXPECT_FALSE(files.SetCurrentDirectory(folder + u"\\none"));
  EXPECT_EQ(files.CurrentDirectory(), folder);
  files.SetCurrentDirectory(before);
}

TEST_F(FilesContract, RelativePathsAreTakenAgainstTheCurrentDirectory) {
  const Text before = files.CurrentDirectory();
  ASSERT_TRUE(files.SetCurrentDirectory(folder));
  uint32_t error = 99;
  EXPECT_TRUE(
      Open(u"relative.log", win::kGenericRead | win::kGenericWrite, win::kOpenAlways, &error));
  EXPECT_EQ(error, win::kErrorSuccess);
  // The directory is put back before the lookups, so the full path shows where the file was made,
  // while the bare name is now sought elsewhere.
  files.SetCurrentDirectory(before);
  FindEntry entry;
  EXPECT_TRUE(files.FindFirst(folder + u"\\relative.log", &entry));
  EXPECT_FALSE(files.FindFirst(u"relative.log", &entry)) << "looked up in the folder left";
}

// The system reads a path before it looks anything up: '/' separates like '\', "." and ".." are
// resolved (never above the drive's root), and the last name loses its trailing dots and blanks.
// A folder name inside the path loses one trailing dot only.
TEST_F(FilesContract, PathsAreResolvedBeforeTheyAreLookedUp) {
  ASSERT_EQ(files.CreateDirectory(folder + u"\\sub"), 0u);
  WriteFile(folder + u"\\a.txt", "A");
  WriteFile(folder + u"\\sub\\b.txt", "B");
  // Two rows need tracing. In the third, the path climbs from sub to the parent of the scratch
  // folder, and NameOf(folder) leads back in. In the fourth, the first two characters are the
  // drive, such as "C:", and the text from index 3 is the rest after the backslash, so both ".."
  // stand at the root and change nothing. This needs a scratch folder that starts with a drive
  // letter.
  const struct {
    Text path;
    const char* reached;  // the contents read, or null when nothing is found
  } cases[] = {
      {folder + u"\\sub\\..\\a.txt", "A"},
      {folder + u"\\.\\sub\\.\\b.txt", "B"},
      {folder + u"\\sub\\..\\sub\\..\\..\\" + Text(NameOf(folder)) + u"\\a.txt", "A"},
      {Text(folder.substr(0, 2)) + u"\\..\\..\\" + Text(folder.substr(3)) + u"\\a.txt", "A"},
      {folder + u"/a.txt", "A"},
      {folder + u"\\sub/../sub/b.txt", "B"},
      {folder + u"\\a.txt.", "A"},
      {folder + u"\\a.txt . .", "A"},
      {folder + u"\\sub.\\b.txt", "B"},
      {folder + u"\\sub..\\b.txt", nullptr},
      {folder + u"\\sub \\b.txt", nullptr},
      {folder + u"\\a.txt\\..\\a.txt", "A"},  // a file's name is removed like a folder's
      {folder + u"\\\\sub\\\\b.txt", "B"},
  };
  for (const auto& c : cases) {
    uint32_t error = 0;
    auto file = Open(c.path, win::kGenericRead, win::kOpenExisting, &error);
    // "sub.." loses one dot and becomes "sub.", and "sub " keeps its blank; neither names the
    // folder, so the open must fail.
    if (c.reached == nullptr) {
      EXPECT_FALSE(file) << Narrow(c.path);
      continue;
    }
    ASSERT_TRUE(file) << Narrow(c.path) << " error " << error;
    char buffer[4] = {};
    uint32_t read = 0;
    ASSERT_TRUE(file->Read(buffer, sizeof buffer, &read));
    EXPECT_EQ(std::string(buffer, read), c.reached) << Narrow(c.path);
    // A lookup must accept each spelling that the open accepted, or callers could open a file they
    // cannot find.
    FindEntry entry;
    EXPECT_TRUE(files.FindFirst(c.path, &entry)) << Narrow(c.path);
  }
}

TEST_F(FilesContract, EveryCallResolvesThePathTheSameWay) {
  ASSERT_EQ(files.CreateDirectory(folder + u"\\sub"), 0u);
  // The trailing dot and blank are dropped on creation, so the folder is stored as "made" and the
  // plain spelling finds it.
  ASSERT_EQ(files.CreateDirectory(folder + u"\\sub\\..\\made. "), 0u);
  FindEntry entry;
  ASSERT_TRUE(files.FindFirst(folder + u"\\made", &entry));
  EXPECT_EQ(entry.name, u"made");
  WriteFile(folder + u"/sub/../new.log. ", "x");
  ASSERT_TRUE(files.FindFirst(folder + u"\\new.log", &entry));
  EXPECT_EQ(entry.name, u"new.log");
  EXPECT_TRUE(files.PathIsDirectory(folder + u"\\sub\\..\\made"));
  EXPECT_TRUE(files.DeleteFile(folder + u"\\sub\\..\\new.log "));
  EXPECT_FALSE(files.FindFirst(folder + u"\\new.log", &entry));
  EXPECT_TRUE(files.RemoveDirectory(folder + u"/sub/../made."));
  EXPECT_FALSE(files.FindFirst(folder + u"\\made", &entry));
  // The directory is kept in resolved form: "\sub\." is read back as "\sub".
  ASSERT_TRUE(files.SetCurrentDirectory(folder + u"\\sub\\."));
  EXPECT_EQ(files.CurrentDirectory(), folder + u"\\sub");
  files.SetCurrentDirectory(folder);
}

// A second open must share what the first one does, and allow what the first one shares.
TEST_F(FilesContract, AnOpenFileRefusesWhatItsShareModeDoesNotAllow) {
  const uint32_t read = win::kGenericRead;
  const uint32_t readWrite = win::kGenericRead | win::kGenericWrite;
  const uint32_t both = win::kFileShareRead | win::kFileShareWrite;
  // Both directions are tested. In the second row the first handle may write and the second does
  // not share writing, so the second fails although the first shares everything. In the fourth the
  // newcomer wants to write and the first shares only reading.
  const struct {
    const char* what;
    uint32_t firstAccess, firstShare, secondAccess, secondShare;
    bool opens;
  } cases[] = {
      {"the log, read beside it", readWrite, both, read, both, true},
      {"the log, read by one who refuses writers", readWrite, both, read, win::kFileShareRead,
       false},
      {"a script written without sharing", win::kGenericWrite, 0, read, both, false},
      {"a reader who refuses writers, written", read, win::kFileShareRead, readWrite, both, false},
      {"two readers who refuse writers", read, win::kFileShareRead, read, win::kFileShareRead,
       true},
  };
  const Text path = folder + u"\\shared.txt";
  WriteFile(path, "x");
  for (const auto& c : cases) {
    uint32_t error = 0;
    // Both handles live inside the loop body, so they close before the next row and no row is
    // affected by the one before it.
    auto first = files.CreateFile(path, c.firstAccess, c.firstShare, win::kOpenExisting,
                                  win::kFileAttributeNormal, &error);
    ASSERT_TRUE(first) << c.what;
    auto second = files.CreateFile(path, c.secondAccess, c.secondShare, win::kOpenExisting,
                                   win::kFileAttributeNormal, &error);
    EXPECT_EQ(second != nullptr, c.opens) << c.what;
    if (!c.opens) {
      EXPECT_EQ(error, win::kErrorSharingViolation) << c.what;
    }
  }
  uint32_t error = 0;
  EXPECT_TRUE(Open(path, readWrite, win::kOpenExisting, &error)) << "closed handles hold nothing";
}

TEST_F(FilesContract, AFileStaysWhileItIsOpenAndGoesOnceClosed) {
  const Text path = folder + u"\\chainer.log";
  uint32_t error = 0;
  auto log = Open(path, win::kGenericRead | win::kGenericWrite, win::kOpenAlways, &error);
  ASSERT_TRUE(log);
  // The log shares reading and writing but not deletion, so the delete is refused and the entry
  // stays visible.
  EXPECT_FALSE(files.DeleteFile(path));
  FindEntry entry;
  EXPECT_TRUE(files.FindFirst(path, &entry));
  // Closing the handle is what lets the same delete succeed.
  log.reset();
  EXPECT_TRUE(files.DeleteFile(path));
  EXPECT_FALSE(files.FindFirst(path, &entry));
}

}  // namespace
}  // namespace prereq::contract
