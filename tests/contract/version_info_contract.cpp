// What the version-resource services do; the fake must behave the same way. The test program
// carries a version resource of its own (contract_version.h).
#include <gtest/gtest.h>

#include "base/file_version.h"
#include "contract/contract_version.h"
#include "contract/world.h"

namespace prereq::contract {
namespace {

// Reads version data from the running test program's own file and compares it with the macros that
// contract_version.h defines. Two layers are covered: the VersionInfo service, where a block is
// read first and then queried, and the helpers FileVersionOf and ProductNameOf, which go from a
// path straight to the values. The failure cases use a text file and missing paths, and check that
// the caller's variables keep their former contents.
constexpr uint32_t kVersionMs = (CONTRACT_VERSION_MAJOR << 16) | CONTRACT_VERSION_MINOR;
// The first part goes into the high 16 bits and the second into the low ones: build 3 and revision
// 4 would give 0x00030004.
constexpr uint32_t kVersionLs = (CONTRACT_VERSION_BUILD << 16) | CONTRACT_VERSION_REVISION;

class VersionInfoContract : public ::testing::Test {
 protected:
  // This must stay the first member: the two below are initialised from it, in order of
  // declaration.
  Platform& platform = CurrentWorld().Get();
  VersionInfo& versionInfo = platform.versionInfo;
  Text self = platform.process.ModulePath();

  // Makes a file with no version resource in the scratch folder and returns its path. An existing
  // file is overwritten, so repeated calls work, and the path is returned even if creating the
  // file failed. The handle is a local, gone before the caller opens the path.
  Text TextFile() {
    const Text path = CurrentWorld().ScratchFolder() + u"\\readme.txt";
    uint32_t error = 0;
    auto file = platform.files.CreateFile(path, win::kGenericWrite, 0, win::kCreateAlways,
                                          win::kFileAttributeNormal, &error);
    uint32_t written = 0;
    // 17 is the length of the text with its line break and without the terminating null.
    if (file) file->Write("no version here\r\n", 17, &written);
    return path;
  }
};

TEST_F(VersionInfoContract, TheProgramsBlockHoldsItsFixedVersionAndTranslation) {
  VersionBlock block;
  // The queries below need a filled block, so a failed read ends the test here.
  ASSERT_EQ(versionInfo.ReadVersionBlock(self, &block), 0u);
  uint32_t ms = 0;
  uint32_t ls = 0;
  ASSERT_TRUE(versionInfo.QueryFixedFileVersion(block, &ms, &ls));
  EXPECT_EQ(ms, kVersionMs);
  EXPECT_EQ(ls, kVersionLs);
  uint16_t language = 0;
  uint16_t codePage = 0;
  ASSERT_TRUE(versionInfo.QueryTranslation(block, &language, &codePage));
  EXPECT_EQ(language, CONTRACT_LANGUAGE);
  EXPECT_EQ(codePage, CONTRACT_CODE_PAGE);
}

TEST_F(VersionInfoContract, StringValuesAreFoundUnderTheirTranslationOnly) {
  VersionBlock block;
  ASSERT_EQ(versionInfo.ReadVersionBlock(self, &block), 0u);
  Text value;
  ASSERT_TRUE(versionInfo.QueryString(
      block, u"\\StringFileInfo\\" CONTRACT_STRING_BLOCK "\\ProductName", &value));
  // The u"" in front turns the macro's adjacent literal into a char16_t string.
  EXPECT_EQ(value, u"" CONTRACT_PRODUCT_NAME);
  Text untouched = u"x";
  // The value name exists, but under another translation; the lookup must fail and not fall back
  // to the block that is there.
  EXPECT_FALSE(
      versionInfo.QueryString(block, u"\\StringFileInfo\\040904e2\\ProductName", &untouched));
  EXPECT_FALSE(versionInfo.QueryString(
      block, u"\\StringFileInfo\\" CONTRACT_STRING_BLOCK "\\NoSuchValue", &untouched));
  // One check serves both failed queries, since neither may write to the output.
  EXPECT_EQ(untouched, u"x");
}

TEST_F(VersionInfoContract, FileVersionAndProductNameOfTheProgram) {
  uint32_t ms = 0;
  uint32_t ls = 0;
  EXPECT_EQ(FileVersionOf(versionInfo, self, &ms, &ls), 0u);
  EXPECT_EQ(ms, kVersionMs);
  EXPECT_EQ(ls, kVersionLs);
  Text name;
  ASSERT_TRUE(ProductNameOf(versionInfo, self, &name));
  EXPECT_EQ(name, u"" CONTRACT_PRODUCT_NAME);
}

// Windows reports a missing version resource as 1813; Wine as 1812, for text files and for
// programs without one alike.
bool IsResourceNotFound(uint32_t status) {
  return status == win::kErrorResourceTypeNotFound || status == win::kErrorResourceDataNotFound;
}

TEST_F(VersionInfoContract, ATextFileHasNoVersionBlock) {
  const Text path = TextFile();
  // The start values are non-zero and differ from each other, so clearing or swapping them on
  // failure would show.
  uint32_t ms = 1;
  uint32_t ls = 2;
  const uint32_t status = FileVersionOf(versionInfo, path, &ms, &ls);
  EXPECT_TRUE(IsResourceNotFound(status)) << status;
  EXPECT_EQ(ms, 1u);
  EXPECT_EQ(ls, 2u);
  Text name = u"kept";
  EXPECT_FALSE(ProductNameOf(versionInfo, path, &name));
  EXPECT_EQ(name, u"kept");
}

TEST_F(VersionInfoContract, AMissingFileReportsTheSystemsError) {
  VersionBlock block;
  const Text folder = CurrentWorld().ScratchFolder();
  // A missing file in an existing folder and a missing folder give different codes, and callers
  // must be able to tell them apart.
  EXPECT_EQ(versionInfo.ReadVersionBlock(folder + u"\\none.dll", &block), win::kErrorFileNotFound);
  EXPECT_EQ(versionInfo.ReadVersionBlock(folder + u"\\none\\x.dll", &block),
            win::kErrorPathNotFound);
  // The same block went through both failed reads and must still hold no data.
  EXPECT_EQ(block.bytes, nullptr);
}

}  // namespace
}  // namespace prereq::contract
