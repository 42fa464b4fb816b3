// Version resources (version.dll): a file's version-information block and the values in it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/types.h"

namespace prereq {

// The version-information block of one file, as GetFileVersionInfoW copied it. Opaque to the
// logic: only the queries below read it.
// Held in malloc'ed memory, so that running out of memory is an answer rather than a stop.
struct VersionBlock {
  struct Free {
    void operator()(uint8_t* memory) const { std::free(memory); }
  };
  std::unique_ptr<uint8_t, Free> bytes;
  uint32_t size = 0;
};

class VersionInfo {
 public:
  virtual ~VersionInfo() = default;
  // GetFileVersionInfoSizeW, then GetFileVersionInfoW into a buffer of that size. Returns 0 with
  // *block filled; GetLastError() after the size call when it gives 0 (the file is missing or has
  // no version block); GetLastError() after the read when that fails; ERROR_NOT_ENOUGH_MEMORY (8)
  // when no buffer can be had. *block is not touched on failure.
  virtual uint32_t ReadVersionBlock(TextView path, VersionBlock* block) = 0;
  // VerQueryValueW(block, "\"): true with dwFileVersionMS and dwFileVersionLS of the fixed
  // record; false, the words untouched, when the block has none.
  virtual bool QueryFixedFileVersion(const VersionBlock& block, uint32_t* versionMs,
                                     uint32_t* versionLs) = 0;
  // VerQueryValueW(block, "\VarFileInfo\Translation"): true with the first language and code
  // page pair; false, both untouched, when the block has no translation.
  virtual bool QueryTranslation(const VersionBlock& block, uint16_t* language,
                                uint16_t* codePage) = 0;
  // VerQueryValueW(block, subBlock) for a text value such as
  // "\StringFileInfo\040904b0\ProductName": true with the text up to its terminator; false,
  // *value untouched, when the block has no such value.
  virtual bool QueryString(const VersionBlock& block, TextView subBlock, Text* value) = 0;
};

}  // namespace prereq
