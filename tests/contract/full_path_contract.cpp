// How the kernel resolves path text and tells files apart, and that the chainer's reading of a
// path (ResolvedPath) gives what the system gives for the spellings that once led around its
// checks; the fake must behave the same way.
#include <gtest/gtest.h>

#include "base/resolved_path.h"
#include "contract/world.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

using testing::Narrow;

// Compares three readings of a path: the text FullPathName returns, the text ResolvedPath returns,
// and the identity IdentityOf gives for the file reached. The first two work on spellings alone
// and need no file on disk, while the identity tests create files first. FileSet is then asked
// about files under other spellings, both for one that exists and for one that does not.
class FullPathContract : public ::testing::Test {
 protected:
  Files& files = CurrentWorld().Get().files;
  Text folder = CurrentWorld().ScratchFolder();
  // The scratch path has no trailing backslash, so everything before its last one is the parent.
  Text parent = folder.substr(0, folder.rfind(u'\\'));

  void MakeFile(TextView path) {
    uint32_t error = 0;
    ASSERT_TRUE(files.CreateFile(path, win::kGenericWrite, 0, win::kCreateAlways,
                                 win::kFileAttributeNormal, &error))
        << Narrow(path) << " " << error;
  }
};

TEST_F(FullPathContract, TheSystemResolvesSeparatorsDotsAndTrailingBlanksButNoDeviceForm) {
  // In the first row the doubled backslash counts as one separator, so ".." removes the scratch
  // folder itself and the result lies in its parent. Device forms and the stream suffix come back
  // unchanged.
  const struct {
    Text given;
    Text full;
  } cases[] = {
      {folder + u"\\\\..\\evil.cmd", parent + u"\\evil.cmd"},
      {folder + u"\\a\\\\\\\\b", folder + u"\\a\\b"},
      {folder + u"/a/./b/../c", folder + u"\\a\\c"},
      {folder + u"\\a\\x. . ", folder + u"\\a\\x"},
      {folder + u"\\x.exe::$DATA", folder + u"\\x.exe::$DATA"},
      {u"\\\\.\\" + folder + u"\\x", u"\\\\.\\" + folder + u"\\x"},
      {u"\\\\localhost\\C$\\x\\..\\y", u"\\\\localhost\\C$\\y"},
      {u"\\\\?\\unc\\localhost\\C$\\x", u"\\\\?\\unc\\localhost\\C$\\x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(files.FullPathName(c.given)), Narrow(c.full)) << Narrow(c.given);
  }
}

TEST_F(FullPathContract, TheChainerReadsDeviceFormsOfADriveOrAShareAsThePlainPath) {
  // The volume row is neither a drive nor a share, so it has no plain form and keeps its prefix.
  const struct {
    Text given;
    Text resolved;
  } cases[] = {
      {u"\\\\.\\" + folder + u"\\a\\..\\x", folder + u"\\x"},
      {u"\\\\?\\" + folder + u"\\a\\..\\x", folder + u"\\x"},
      {u"\\\\?\\unc\\server\\share\\a\\..\\x", u"\\\\server\\share\\x"},
      {u"\\\\.\\UNC\\server\\share\\x", u"\\\\server\\share\\x"},
      {folder + u"\\\\..\\evil.cmd", parent + u"\\evil.cmd"},
      {u"\\\\?\\Volume{0}\\x", u"\\\\?\\Volume{0}\\x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(ResolvedPath(files, c.given)), Narrow(c.resolved)) << Narrow(c.given);
  }
}

TEST_F(FullPathContract, EverySpellingOfAFileHasItsIdentityAndAnotherFileHasAnother) {
  // Long enough for a short name where the system makes them.
  const Text path = folder + u"\\prereq-chainer.exe";
  MakeFile(path);
  MakeFile(folder + u"\\other.exe");
  FileIdentity identity;
  ASSERT_TRUE(files.IdentityOf(path, &identity));
  const Text shortPath = files.ShortPathName(path);
  ASSERT_FALSE(shortPath.empty());
  // The folder sub is never created: "sub\.." is removed from the text before anything is looked
  // up.
  for (const Text& spelling :
       {shortPath, folder + u"\\PREREQ-CHAINER.EXE", folder + u"\\\\prereq-chainer.exe",
        u"\\\\.\\" + path, u"\\\\?\\" + path, folder + u"\\sub\\..\\prereq-chainer.exe"}) {
    FileIdentity other;
    ASSERT_TRUE(files.IdentityOf(spelling, &other)) << Narrow(spelling);
    EXPECT_TRUE(other == identity) << Narrow(spelling);
  }
  FileIdentity other;
  ASSERT_TRUE(files.IdentityOf(folder + u"\\other.exe", &other));
  EXPECT_FALSE(other == identity);
  ASSERT_TRUE(files.IdentityOf(folder, &other)) << "a folder has one too";
  EXPECT_FALSE(other == identity);
  // A failed call must leave the caller's identity as it was.
  FileIdentity untouched{1, 2, 3};
  EXPECT_FALSE(files.IdentityOf(folder + u"\\missing.exe", &untouched));
  EXPECT_TRUE(untouched == (FileIdentity{1, 2, 3}));
}

TEST_F(FullPathContract, AFileSetKnowsItsFilesUnderAnySpellingOrByTheirPathOnceGone) {
  const Text path = folder + u"\\prereq-chainer.exe";
  MakeFile(path);
  // No gone.ini is created, so this entry has no identity and can be matched only by its resolved
  // path.
  const FileSet set(files, {path, folder + u"\\gone.ini"});
  EXPECT_TRUE(set.Holds(files.ShortPathName(path)));
  EXPECT_TRUE(set.Holds(u"\\\\.\\" + folder + u"\\\\PREREQ-chainer.exe"));
  EXPECT_TRUE(set.Holds(folder + u"\\sub\\..\\gone.ini. "));
  // A longer name that starts with a held path is a different file, and so is the same name in
  // another folder.
  EXPECT_FALSE(set.Holds(folder + u"\\prereq-chainer.exe.cmd"));
  EXPECT_FALSE(set.Holds(parent + u"\\prereq-chainer.exe"));
}

}  // namespace
}  // namespace prereq::contract
