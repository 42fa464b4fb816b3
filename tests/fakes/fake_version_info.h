// Version resources read from the fake file system's VersionResource records.
#pragma once

#include <map>
#include <vector>

#include "fakes/fake_files.h"
#include "platform/version_info.h"

namespace prereq::fake {

class FakeVersionInfo final : public VersionInfo {
 public:
  explicit FakeVersionInfo(FakeFiles& files) : files_(files) {}

  // The next ReadVersionBlock of this path fails with the error (8 for no memory, say).
  void FailRead(TextView path, uint32_t error);

  uint32_t ReadVersionBlock(TextView path, VersionBlock* block) override;
  bool QueryFixedFileVersion(const VersionBlock& block, uint32_t* versionMs,
                             uint32_t* versionLs) override;
  bool QueryTranslation(const VersionBlock& block, uint16_t* language, uint16_t* codePage) override;
  bool QueryString(const VersionBlock& block, TextView subBlock, Text* value) override;

 private:
  // The record a block was read from; null for a block this fake did not make.
  const VersionResource* RecordOf(const VersionBlock& block) const;

  FakeFiles& files_;
  std::map<Text, uint32_t> failRead_;
  std::vector<VersionResource> read_;  // a copy per block read; the block holds its index
};

}  // namespace prereq::fake
