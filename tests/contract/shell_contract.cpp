// What the shell's folder and version services do; the fake must behave the same way.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "contract/world.h"

namespace prereq::contract {
namespace {

// Asks the shell for special folders, library versions and the opening of a file, and checks the
// answers against the file system or against a second way to the same answer. Files are made in
// the world's scratch folder with WriteFile. Opening a batch file may return before the script has
// ended, so that test polls with ReadFile for a marker the script leaves, and does so only in a
// world that runs programs.
constexpr int32_t kUnknownCsidl = 0x7E;

// The path itself serves as the search pattern. Windows finds nothing for a pattern that ends in a
// backslash, so callers pass the path without one.
bool IsFolder(Files& files, TextView path) {
  FindEntry entry;
  return files.FindFirst(path, &entry) && entry.IsFolder();
}

// More than 3 characters keeps the indexes in range and rules out a bare drive: "C:\" fails,
// "C:\P" passes.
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
    // The list is tested first, so Path is not called on a null pointer. The identifier in the
    // message tells which of the three rounds failed.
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
  // A library that cannot be found answers 0, which is why anything above 0 is enough for
  // kernel32.dll.
  EXPECT_EQ(shell.LibraryMajorVersion(u"prereq_no_such_library.dll"), 0u);
}

// The file is closed when the function returns, before anyone runs or reads it. A failed assertion
// leaves only this function, so the calling test goes on.
void WriteFile(Files& files, TextView path, const std::string& bytes) {
  uint32_t error = 0;
  auto file = files.CreateFile(path, win::kGenericWrite, 0, win::kCreateAlways,
                               win::kFileAttributeNormal, &error);
  ASSERT_TRUE(file);
  uint32_t written = 0;
  ASSERT_TRUE(file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written));
}

// Gives an empty string when the file cannot be opened or read, which the polling loop takes as
// not there yet. One read of up to 64 bytes covers the 5 bytes of the marker.
std::string ReadFile(Files& files, TextView path) {
  uint32_t error = 0;
  auto file = files.CreateFile(path, win::kGenericRead, win::kFileShareRead | win::kFileShareWrite,
                               win::kOpenExisting, win::kFileAttributeNormal, &error);
  if (!file) return std::string();
  char buffer[64];
  uint32_t read = 0;
  if (!file->Read(buffer, sizeof buffer, &read)) return std::string();
  return std::string(buffer, read);
}

TEST(ShellContract, OpeningABatchFileRunsItHiddenInTheGivenFolder) {
  Platform& p = CurrentWorld().Get();
  const Text folder = CurrentWorld().ScratchFolder();
  const Text work = folder + u"\\work";
  ASSERT_EQ(p.files.CreateDirectory(work), 0u);
  const Text script = folder + u"\\marker.bat";
  // The marker is named relative to the working folder and written last, whole.
  WriteFile(p.files, script,
            "@echo off\r\necho ran>marker.tmp\r\nrename marker.tmp marker.txt\r\n");
  // As with the Windows call, success is any number above the limit and not one particular value.
  EXPECT_GT(p.shell.ShellExecute(u"open", script, u"", work, win::kSwHide),
            win::kShellExecuteErrorLimit);
  // Without a running script no marker would ever appear, so the result of the call is all that
  // can be checked.
  if (!CurrentWorld().RunsPrograms()) return;
  // The steady clock does not jump when the system time is changed. After 20 seconds without a
  // marker the loop gives up and the comparison fails on an empty text.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string marker;
  while (marker.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Looked for in work and not beside the script, which shows that the directory argument took
    // effect.
    marker = ReadFile(p.files, work + u"\\marker.txt");
  }
  // The script has no space before the redirection sign, so echo writes the word and a line end
  // and nothing more.
  EXPECT_EQ(marker, "ran\r\n");
  // Let the interpreter end before the scratch folder goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TEST(ShellContract, OpeningAMissingFileReportsFileNotFound) {
  Platform& p = CurrentWorld().Get();
  const Text folder = CurrentWorld().ScratchFolder();
  // The folder exists and only the file is missing, so here the exact number is compared, not just
  // its side of the limit.
  EXPECT_EQ(p.shell.ShellExecute(u"open", folder + u"\\none.bat", u"", folder, win::kSwHide),
            win::kSeErrFileNotFound);
}

}  // namespace
}  // namespace prereq::contract
