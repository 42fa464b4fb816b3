/*
 * Declares the shell back end: folder lookup, library versions and program launches. Folder
 * lookups return owned objects or null, while the launches either return the shell's own code or
 * split success, error and process results over out parameters.
 */
#pragma once

#include "platform/shell.h"

namespace prereq::win32 {

class Win32Shell final : public Shell {
 public:
  std::unique_ptr<ItemIdList> SpecialFolderLocation(int32_t csidl) override;
  std::unique_ptr<ShfolderLibrary> LoadShfolder() override;
  uint32_t LibraryMajorVersion(TextView name) override;
  uint32_t ShellExecute(TextView operation, TextView file, TextView parameters, TextView directory,
                        int32_t show) override;
  bool ShellExecuteExAndWait(const ShellExecuteInfo& info, uint32_t* exitCode,
                             uint32_t* lastError) override;
  bool ShellExecuteExWithin(const ShellExecuteInfo& info, uint32_t milliseconds,
                            uint32_t* lastError, bool* gotProcess) override;
};

}  // namespace prereq::win32
