// What a prerequisite's setup file must match, from its ExactSize, MD5, SHA256 and SignedBy.
#pragma once

#include <cstdint>

#include "config/prereq_list.h"
#include "platform/types.h"

namespace prereq {

// A value of 0 or an empty text is not checked.
struct FileChecks {
  uint32_t exactSize = 0;
  Text md5;
  Text sha256;
  Text signedBy;  // the signers' names, separated by '|'

  bool Any() const {
    return exactSize != 0 || !md5.empty() || !sha256.empty() || !signedBy.empty();
  }
};

// Every check of a downloaded file.
inline FileChecks ChecksOf(const PrereqRecord& record) {
  return {static_cast<uint32_t>(record.exactSize), record.md5, record.sha256, record.signedBy};
}

}  // namespace prereq
