#pragma once

#include "platform/files.h"

namespace prereq::win32 {

class Win32Files final : public Files {
 public:
  std::unique_ptr<FileHandle> CreateFile(TextView path, uint32_t access, uint32_t share,
                                         uint32_t disposition, uint32_t attributes,
                                         uint32_t* lastError) override;
  bool FindFirst(TextView pattern, FindEntry* entry) override;
  bool DeleteFile(TextView path) override;
  bool SetCurrentDirectory(TextView path) override;
  Text CurrentDirectory() override;
  Text TempPath() override;
};

}  // namespace prereq::win32
