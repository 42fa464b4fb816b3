#pragma once

#include "platform/trust.h"

namespace prereq::win32 {

// wintrust.dll and crypt32.dll are bound by name on first use, never imported: most runs check
// no signature, and the program starts where they are missing.
class Win32Trust final : public Trust {
 public:
  uint32_t VerifyFileSignature(FileHandle& file, TextView path, SignerNames* signer) override;
};

}  // namespace prereq::win32
