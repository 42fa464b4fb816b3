/*
 * Answers version queries in tests from the VersionResource records of the fake files.
 * ReadVersionBlock copies a file's record into read_ and hands out a block whose only content is
 * the index of that copy; the three queries turn the index back into the record through RecordOf.
 * A block therefore has meaning only with the object that filled it, and it keeps its answers if
 * the file's record changes later.
 */
#include "fakes/fake_version_info.h"

#include <cstdlib>
#include <cstring>

#include "fakes/fake_text.h"

namespace prereq::fake {

void FakeVersionInfo::FailRead(TextView path, uint32_t error) { failRead_[Folded(path)] = error; }

uint32_t FakeVersionInfo::ReadVersionBlock(TextView path, VersionBlock* block) {
  auto failure = failRead_.find(Folded(path));
  if (failure != failRead_.end()) {
    const uint32_t error = failure->second;
    // The error is used up here, so the next read of the path goes on to the file itself.
    failRead_.erase(failure);
    return error;
  }
  // The system opens the file first: a missing file or folder reports what opening reports.
  uint32_t openError = 0;
  if (!files_.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                         win::kFileAttributeNormal, &openError)) {
    return openError;
  }
  const VersionResource* resource = files_.VersionResourceOf(path);
  if (resource == nullptr) return win::kErrorResourceTypeNotFound;
  read_.push_back(*resource);
  // read_ only grows, so an index stays valid where a pointer into the vector might not. The third
  // successful read gets 2, even when it repeats a path.
  const uint32_t index = static_cast<uint32_t>(read_.size() - 1);
  block->bytes.reset(static_cast<uint8_t*>(std::malloc(sizeof index)));
  std::memcpy(block->bytes.get(), &index, sizeof index);
  block->size = sizeof index;
  return 0;
}

const VersionResource* FakeVersionInfo::RecordOf(const VersionBlock& block) const {
  uint32_t index = 0;
  if (block.bytes == nullptr || block.size != sizeof index) return nullptr;
  std::memcpy(&index, block.bytes.get(), sizeof index);
  // The pointer holds only until the next push_back into read_, so the queries copy out what they
  // need before they return.
  return index < read_.size() ? &read_[index] : nullptr;
}

bool FakeVersionInfo::QueryFixedFileVersion(const VersionBlock& block, uint32_t* versionMs,
                                            uint32_t* versionLs) {
  const VersionResource* record = RecordOf(block);
  if (record == nullptr || !record->hasFixedRecord) return false;
  *versionMs = record->versionMs;
  *versionLs = record->versionLs;
  return true;
}

bool FakeVersionInfo::QueryTranslation(const VersionBlock& block, uint16_t* language,
                                       uint16_t* codePage) {
  const VersionResource* record = RecordOf(block);
  if (record == nullptr || !record->hasTranslation) return false;
  *language = record->language;
  *codePage = record->codePage;
  return true;
}

bool FakeVersionInfo::QueryString(const VersionBlock& block, TextView subBlock, Text* value) {
  const VersionResource* record = RecordOf(block);
  if (record == nullptr) return false;
  auto it = record->strings.find(Folded(subBlock));
  if (it == record->strings.end()) return false;
  *value = it->second;
  return true;
}

}  // namespace prereq::fake
