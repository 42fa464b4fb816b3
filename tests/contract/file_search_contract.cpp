// The file criterion over the real file system: lookups, listings and version resources.
#include <gtest/gtest.h>

#include "base/paths.h"
#include "contract/world.h"
#include "detect/file_search.h"
#include "machine/fs_redirection_guard.h"
#include "machine/os_facts.h"

namespace prereq::contract {
namespace {

// Runs FindFileVersions against the files of the current World and compares the version strings it
// returns. Find turns the minimum text into a range with a default upper end and hands the search
// on; MakeFile supplies plain files, which carry no version resource and so come back as 0.0.0.0.
// One test searches for the running program itself, whose version is known. The last test first
// toggles redirection by hand, so that what the search does can be compared with what the guard
// does.
class FileSearchContract : public ::testing::Test {
 protected:
  void MakeFile(const Text& path) {
    uint32_t error = 0;
    // The returned handle is a temporary that closes within this statement, so share mode 0 does
    // not block later lookups.
    ASSERT_TRUE(files.CreateFile(path, win::kGenericWrite, 0, win::kCreateAlways,
                                 win::kFileAttributeNormal, &error));
  }
  std::vector<Text> Find(TextView search, TextView min = u"", bool use64 = false) {
    return FindFileVersions(world.Get(), formatter, search, {ParseVersion(min), VersionValue()},
                            use64);
  }

  World& world = CurrentWorld();
  Files& files = world.Get().files;
  ValueFormatter formatter{world.Get()};
  const Text scratch = world.ScratchFolder();
};

TEST_F(FileSearchContract, FilesBelowAreFoundToTheDepthGiven) {
  ASSERT_EQ(files.CreateDirectory(scratch + u"\\a"), 0u);
  ASSERT_EQ(files.CreateDirectory(scratch + u"\\a\\b"), 0u);
  ASSERT_EQ(files.CreateDirectory(scratch + u"\\a\\b\\c"), 0u);
  MakeFile(scratch + u"\\a\\b\\f.txt");
  // The file lies two folders below scratch, in a\b: depth 1 stops at a, depth 2 reaches it.
  EXPECT_EQ(Find(scratch + u"\\f.txt?1"), (std::vector<Text>{}));
  EXPECT_EQ(Find(scratch + u"\\f.txt?2"), (std::vector<Text>{u"0.0.0.0"}))
      << "a file without a version resource";
  EXPECT_EQ(Find(scratch + u"\\f.txt?9", u"1.0"), (std::vector<Text>{u"0.0.0.0"}));
  EXPECT_EQ(Find(scratch + u"\\F.TXT?2"), (std::vector<Text>{u"0.0.0.0"}));
}

TEST_F(FileSearchContract, TheProgramsVersionIsFoundOneLevelBelowItsParent) {
  const Text program = world.Get().process.ModulePath();
  const Text folder = FolderOfPath(program);
  const Text name = program.substr(folder.size() + 1);
  const Text parent = FolderOfPath(folder);
  ASSERT_FALSE(parent.empty());
  EXPECT_EQ(Find(program), (std::vector<Text>{u"7.65535.300.4001"}));
  EXPECT_EQ(Find(parent + u"\\" + name + u"?1", u"7.0"), (std::vector<Text>{u"7.65535.300.4001"}));
  EXPECT_EQ(Find(program, u"", true), (std::vector<Text>{u"7.65535.300.4001"}))
      << "outside the system folder redirection changes nothing";
}

// A 32-bit program's writes to the system folder land in the 32-bit one; with redirection off
// the system folder is the 64-bit one, where the file is not.
TEST_F(FileSearchContract, WithRedirectionOffTheSystemFolderIsThe64BitOne) {
  const Text probe = world.Get().environment.SystemDirectory() + u"\\prereq_contract_probe.txt";
  MakeFile(probe);
  FindEntry entry;
  EXPECT_TRUE(files.FindFirst(probe, &entry));
  {
    FsRedirectionGuard guard(world.Get().systemInfo);
    guard.Enter();
    EXPECT_FALSE(files.FindFirst(probe, &entry));
    guard.Leave();
    EXPECT_TRUE(files.FindFirst(probe, &entry));
  }
  // The name follows [SystemFolder] directly, so the formatted value has to end in a backslash.
  EXPECT_EQ(Find(u"[SystemFolder]prereq_contract_probe.txt"), (std::vector<Text>{u"0.0.0.0"}));
  EXPECT_EQ(Find(u"[SystemFolder]prereq_contract_probe.txt", u"", true), (std::vector<Text>{}));
  EXPECT_TRUE(files.FindFirst(probe, &entry)) << "the search turns redirection back on";
  // The probe lies outside the scratch folder, so the test removes it itself, once redirection is
  // on again and the path leads to the written file.
  EXPECT_TRUE(files.DeleteFile(probe));
}

}  // namespace
}  // namespace prereq::contract
