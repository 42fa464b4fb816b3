/*
 * Declares the Windows implementation of Files. The class has no fields: what outlives a call is
 * the FileHandle that CreateFile returns, or process state such as the current folder.
 */
#pragma once

#include "platform/files.h"

namespace prereq::win32 {

class Win32Files final : public Files {
 public:
  std::unique_ptr<FileHandle> CreateFile(TextView path, uint32_t access, uint32_t share,
                                         uint32_t disposition, uint32_t attributes,
                                         uint32_t* lastError) override;
  bool FindFirst(TextView pattern, FindEntry* entry) override;
  // Returns 0 once the listing is complete, otherwise the Win32 error that stopped it.
  uint32_t ListFolder(TextView pattern, std::vector<FindEntry>* entries) override;
  uint32_t CreateDirectory(TextView path) override;
  bool RemoveDirectory(TextView path) override;
  bool DeleteFile(TextView path) override;
  uint32_t MoveFile(TextView from, TextView to) override;
  uint32_t MoveOver(TextView from, TextView to) override;
  bool SetCurrentDirectory(TextView path) override;
  Text CurrentDirectory() override;
  Text TempPath() override;
  Text TempFileName(TextView folder, TextView prefix, uint32_t unique,
                    uint32_t* lastError) override;
  // Returns the system's count even when it exceeds bufferChars and *roots was not filled.
  uint32_t LogicalDriveStrings(uint32_t bufferChars, Text* roots) override;
  uint32_t DriveType(TextView root) override;
  bool DiskFreeSpace(TextView folder, uint64_t* bytes) override;
  Text ShortPathName(TextView path) override;
  Text FullPathName(TextView path) override;
  // Writes *identity only when it returns true.
  bool IdentityOf(TextView path, FileIdentity* identity) override;
  bool PathIsDirectory(TextView path) override;
};

}  // namespace prereq::win32
