// Authenticode signatures of files (wintrust.dll, loaded on first use and kept for the run).
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// The common names (CN) in the subject of a signature's signing certificate, the first of the
// first signer's chain.
struct SignerNames {
  Text commonName;           // the first CN's value; empty when the subject has none
  uint32_t commonNames = 0;  // how many CN attributes the subject holds
};

class Trust {
 public:
  virtual ~Trust() = default;
  // WinVerifyTrust with the generic Authenticode action on the file open in `file` (its path
  // tells the system what kind of file it is), read through that handle, with no window and no
  // question, no revocation check and nothing fetched from the network, so that an offline
  // machine answers at once. The certificates' validity is judged at the signature's time
  // stamp when it has one, otherwise now. Returns 0 when the signature is intact and its chain
  // ends at a trusted root, with *signer the common names of the signing certificate. Otherwise
  // the verification's result, *signer not touched: TRUST_E_NOSIGNATURE for a file without a
  // signature, TRUST_E_BAD_DIGEST for one changed after it was signed, CERT_E_UNTRUSTEDROOT,
  // CERT_E_EXPIRED, CERT_E_WRONG_USAGE, ...; the loader's error when wintrust.dll or one of the
  // functions cannot be had. The file's position afterwards is unknown.
  virtual uint32_t VerifyFileSignature(FileHandle& file, TextView path, SignerNames* signer) = 0;
};

}  // namespace prereq
