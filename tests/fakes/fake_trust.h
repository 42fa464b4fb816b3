// Signatures known by the bytes of the file they are in: a file with other bytes is unsigned,
// so a changed copy and a download of other bytes are told apart as the system tells them. The
// bytes are read through the handle given, as the system reads them.
#pragma once

#include <string>
#include <vector>

#include "platform/trust.h"

namespace prereq::fake {

class FakeTrust final : public Trust {
 public:
  // A file with exactly these bytes is signed by a certificate whose one CN is the signer, and
  // its verification answers the result: 0 for an intact signature under a trusted root,
  // TRUST_E_BAD_DIGEST for a file changed after signing, CERT_E_UNTRUSTEDROOT, ...
  void AddSigned(std::string bytes, TextView signer, uint32_t result = 0);
  // The same with a certificate whose subject holds these CN values, in order (none or several).
  void AddSignedWithNames(std::string bytes, std::vector<Text> commonNames, uint32_t result = 0);
  // wintrust.dll cannot be loaded: every verification answers the loader's error.
  void SetUnavailable() { unavailable_ = true; }

  // The paths verified, in order.
  std::vector<Text> verified;

  uint32_t VerifyFileSignature(FileHandle& file, TextView path, SignerNames* signer) override;

 private:
  struct Signed {
    std::string bytes;
    std::vector<Text> commonNames;
    uint32_t result;
  };

  std::vector<Signed> signed_;
  bool unavailable_ = false;
};

}  // namespace prereq::fake
