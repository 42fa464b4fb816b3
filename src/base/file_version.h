// A file's version resource: its fixed file version and its product name.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/version_info.h"

namespace prereq {

// The fixed file version: 0 with *versionMs and *versionLs set; the system's error when the file
// is missing or has no version block (8 when memory runs out). A block without the fixed record
// gives 0 and leaves both words as they were, so callers start them at 0.
uint32_t FileVersionOf(VersionInfo& versionInfo, TextView path, uint32_t* versionMs,
                       uint32_t* versionLs);
// The "ProductName" text of the file's first translation (1033 and code page 1250 when the file
// names none): true with a non-empty *name; false, *name untouched, otherwise.
bool ProductNameOf(VersionInfo& versionInfo, TextView path, Text* name);

}  // namespace prereq
