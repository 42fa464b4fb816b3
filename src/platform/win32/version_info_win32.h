/*
 * Version information through version.dll: ReadVersionBlock loads a file's block, and the queries
 * then read from it without opening the file again.
 */
#pragma once

#include "platform/version_info.h"

namespace prereq::win32 {

class Win32VersionInfo final : public VersionInfo {
 public:
  uint32_t ReadVersionBlock(TextView path, VersionBlock* block) override;
  bool QueryFixedFileVersion(const VersionBlock& block, uint32_t* versionMs,
                             uint32_t* versionLs) override;
  bool QueryTranslation(const VersionBlock& block, uint16_t* language, uint16_t* codePage) override;
  bool QueryString(const VersionBlock& block, TextView subBlock, Text* value) override;
};

}  // namespace prereq::win32
