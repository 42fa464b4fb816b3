// What the shell's folder and version services do; the fake must behave the same way.
#include <gtest/gtest.h>

#include "contract/world.h"

namespace prereq::contract {
namespace {

constexpr int32_t kUnknownCsidl = 0x7E;

bool IsFolder(Files& files, TextView path) {
  FindEntry entry;
  return files.FindFirst(path, &entry) && entry.IsFolder();
}

bool IsAbsoluteWithoutTrailingBackslash(TextView path) {
  return path.size() > 3 && path[1] == u':' && path[2] == u'\\' && path.back() != u'\\';
}

TEST(ShellContract, ProgramFilesIsLocatedAsAnExistingFolder) {
  Platform& p = CurrentWorld().Get();
  std::unique_ptr<ItemIdList> list = p.shell.SpecialFolderLocation(win::kCsidlProgramFiles);
  ASSERT_TRUE(list);
  Text path;
  ASSERT_TRUE(list->Path(&path));
  EXPECT_TRUE(IsAbsoluteWithoutTrailingBackslash(path));
  EXPECT_TRUE(IsFolder(p.files, path));
}

TEST(ShellContract, AnUnknownFolderIdentifierIsNotLocated) {
  EXPECT_FALSE(CurrentWorld().Get().shell.SpecialFolderLocation(kUnknownCsidl));
}

TEST(ShellContract, ShfolderGivesTheSameFolderAsTheShell) {
  Shell& shell = CurrentWorld().Get().shell;
  std::unique_ptr<ShfolderLibrary> shfolder = shell.LoadShfolder();
  ASSERT_TRUE(shfolder);
  for (int32_t csidl : {win::kCsidlProgramFiles, win::kCsidlAppData, win::kCsidlCommonAppData}) {
    Text fromShell;
    Text fromShfolder;
    std::unique_ptr<ItemIdList> list = shell.SpecialFolderLocation(csidl);
    ASSERT_TRUE(list && list->Path(&fromShell)) << csidl;
    ASSERT_TRUE(shfolder->FolderPath(csidl, &fromShfolder)) << csidl;
    EXPECT_EQ(fromShfolder, fromShell) << csidl;
  }
  Text untouched = u"untouched";
  EXPECT_FALSE(shfolder->FolderPath(kUnknownCsidl, &untouched));
  EXPECT_EQ(untouched, u"untouched");
}

TEST(ShellContract, ShellLibrariesReportTheirMajorVersion) {
  Shell& shell = CurrentWorld().Get().shell;
  EXPECT_GE(shell.LibraryMajorVersion(u"Shlwapi.dll"), 5u);
  EXPECT_GE(shell.LibraryMajorVersion(u"Shell32.dll"), 5u);
  EXPECT_GT(shell.LibraryMajorVersion(u"kernel32.dll"), 0u) << "from the file version";
  EXPECT_EQ(shell.LibraryMajorVersion(u"prereq_no_such_library.dll"), 0u);
}

}  // namespace
}  // namespace prereq::contract
