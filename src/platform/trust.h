// Authenticode signatures of files (wintrust.dll, loaded on first use and kept for the run).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

class Trust {
 public:
  virtual ~Trust() = default;
  // WinVerifyTrust with the generic Authenticode action on the file, with no window and no
  // question, no revocation check and nothing fetched from the network, so that an offline
  // machine answers at once. The certificates' validity is judged at the signature's time
  // stamp when it has one, otherwise now. Returns 0 when the signature is intact and its chain
  // ends at a trusted root, with *signer the simple display name of the first signer's own
  // certificate (empty when it has none). Otherwise the verification's result, *signer not
  // touched: TRUST_E_NOSIGNATURE for a file without a signature, TRUST_E_BAD_DIGEST for one
  // changed after it was signed, CERT_E_UNTRUSTEDROOT, CERT_E_EXPIRED, ...; the loader's error
  // when wintrust.dll or one of the functions cannot be had.
  virtual uint32_t VerifyFileSignature(TextView path, Text* signer) = 0;
};

}  // namespace prereq
