/*
 * Checks how the fixed version numbers and the product name are read from a file's version
 * resource. The tests give files in the fake platform a version resource, or none, and pass the
 * platform's version interface to the two readers. Both readers write to the caller's variables
 * only when they have found something, so much of the checking is about values that must stay as
 * they were.
 */
#include "base/file_version.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"

namespace prereq {
namespace {

// versionInfo refers into world and so has to be declared after it. A failure planned through
// world is seen by the reader, since both names lead to the same object.
class FileVersionTest : public ::testing::Test {
 protected:
  fake::FakePlatform world;
  VersionInfo& versionInfo = world.versionInfo;
};

TEST_F(FileVersionTest, TheFixedVersionComesAsTwoWords) {
  // The high word of each value comes first: 0x0005 and 0x0002, then 0x0BB8 (3000) and 0x0001,
  // which reads as version 5.2.3000.1.
  world.files.SetFileVersion(u"C:\\W\\msi.dll", 0x00050002, 0x0BB80001);
  uint32_t ms = 0;
  uint32_t ls = 0;
  EXPECT_EQ(FileVersionOf(versionInfo, u"c:\\w\\MSI.DLL", &ms, &ls), 0u);
  EXPECT_EQ(ms, 0x00050002u);
  EXPECT_EQ(ls, 0x0BB80001u);
}

TEST_F(FileVersionTest, AFileWithoutTheFixedRecordSucceedsAndLeavesTheWords) {
  fake::VersionResource resource;
  resource.hasFixedRecord = false;
  world.files.SetVersionResource(u"C:\\W\\odd.dll", resource);
  uint32_t ms = 0;
  uint32_t ls = 0;
  // Status 0 does not prove that a version was found, so callers must set both words before the
  // call.
  EXPECT_EQ(FileVersionOf(versionInfo, u"C:\\W\\odd.dll", &ms, &ls), 0u);
  EXPECT_EQ(ms, 0u);
  EXPECT_EQ(ls, 0u);
}

TEST_F(FileVersionTest, FailuresReportTheSystemsCode) {
  world.files.AddFile(u"C:\\W\\readme.txt", "text");
  // big.dll has a version resource, so its case gets past the lookup and fails when the data is
  // read.
  world.files.SetFileVersion(u"C:\\W\\big.dll", 1, 2);
  world.versionInfo.FailRead(u"C:\\W\\big.dll", win::kErrorNotEnoughMemory);
  struct Case {
    const char16_t* path;
    uint32_t status;
  };
  const Case cases[] = {
      {u"C:\\W\\readme.txt", win::kErrorResourceTypeNotFound},
      {u"C:\\W\\none.dll", win::kErrorFileNotFound},
      {u"C:\\none\\x.dll", win::kErrorPathNotFound},
      {u"C:\\W\\big.dll", win::kErrorNotEnoughMemory},
  };
  for (const Case& c : cases) {
    // Start values other than 0 show that a failure writes to neither word.
    uint32_t ms = 7;
    uint32_t ls = 9;
    EXPECT_EQ(FileVersionOf(versionInfo, c.path, &ms, &ls), c.status);
    EXPECT_EQ(ms, 7u);
    EXPECT_EQ(ls, 9u);
  }
}

TEST_F(FileVersionTest, TheProductNameIsReadUnderTheFilesTranslation) {
  // Language 0x0407 and code page 1252 (hex 04e4) form the block name 040704e4, under which the
  // name is looked up.
  world.files.SetFileVersion(u"C:\\T\\prereq.exe", 1, 0, u"Quillon Tools", 0x0407, 1252);
  Text name;
  ASSERT_TRUE(ProductNameOf(versionInfo, u"C:\\T\\prereq.exe", &name));
  EXPECT_EQ(name, u"Quillon Tools");
}

TEST_F(FileVersionTest, WithoutATranslationTheNameIsLookedForUnder1033And1250) {
  fake::VersionResource resource;
  // With no translation to follow, the reader falls back to 1033 and 1250, which are 0409 and 04e2
  // in hex. The second string sits under 04b0, and only its absence from the result shows which
  // pair was used.
  resource.hasTranslation = false;
  resource.strings[u"\\StringFileInfo\\040904e2\\ProductName"] = u"Default Pair";
  resource.strings[u"\\StringFileInfo\\040904b0\\ProductName"] = u"Unicode Pair";
  world.files.SetVersionResource(u"C:\\T\\a.exe", resource);
  Text name;
  ASSERT_TRUE(ProductNameOf(versionInfo, u"C:\\T\\a.exe", &name));
  EXPECT_EQ(name, u"Default Pair");
}

TEST_F(FileVersionTest, NoUsableProductNameKeepsWhatTheCallerHad) {
  world.files.SetFileVersion(u"C:\\T\\unnamed.exe", 1, 0);
  fake::VersionResource elsewhere;  // a name, but under another translation than the one named
  elsewhere.strings[u"\\StringFileInfo\\040904e2\\ProductName"] = u"Wrong Pair";
  world.files.SetVersionResource(u"C:\\T\\elsewhere.exe", elsewhere);
  fake::VersionResource blank;
  blank.strings[u"\\StringFileInfo\\040904b0\\ProductName"] = u"";
  world.files.SetVersionResource(u"C:\\T\\blank.exe", blank);
  world.files.AddFile(u"C:\\T\\plain.txt", "x");
  for (const char16_t* path : {u"C:\\T\\unnamed.exe", u"C:\\T\\elsewhere.exe", u"C:\\T\\blank.exe",
                               u"C:\\T\\plain.txt", u"C:\\T\\none.exe"}) {
    // Callers can put a fallback here beforehand, because a false result leaves it in place.
    Text name = u"C:\\T\\prereq.exe";
    EXPECT_FALSE(ProductNameOf(versionInfo, path, &name));
    EXPECT_EQ(name, u"C:\\T\\prereq.exe");
  }
}

}  // namespace
}  // namespace prereq
