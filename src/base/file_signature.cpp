#include "base/file_signature.h"

namespace prereq {

bool IsOneOfSigners(TextView signedBy, TextView signer) {
  if (signer.empty()) return false;
  for (;;) {
    const size_t end = signedBy.find(kSignerSeparator);
    if (signedBy.substr(0, end) == signer) return true;
    if (end == TextView::npos) return false;
    signedBy.remove_prefix(end + 1);
  }
}

uint32_t CheckSigner(Trust& trust, TextView path, TextView signedBy, Text* signer) {
  Text name;
  const uint32_t result = trust.VerifyFileSignature(path, &name);
  if (result != 0) return result;
  if (signer != nullptr) *signer = name;
  return IsOneOfSigners(signedBy, name) ? 0 : win::kCertECnNoMatch;
}

}  // namespace prereq
