#include "fakes/fake_trust.h"

namespace prereq::fake {

void FakeTrust::AddSigned(std::string bytes, TextView signer, uint32_t result) {
  signed_.push_back({std::move(bytes), Text(signer), result});
}

uint32_t FakeTrust::VerifyFileSignature(TextView path, Text* signer) {
  verified.emplace_back(path);
  if (unavailable_) return win::kErrorModNotFound;
  // The system opens the file first: a missing file reports what opening reports.
  uint32_t openError = 0;
  if (!files_.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                         win::kFileAttributeNormal, &openError)) {
    return openError;
  }
  const std::string bytes = files_.Contents(path);
  for (const Signed& s : signed_) {
    if (s.bytes != bytes) continue;
    if (s.result == 0) *signer = s.signer;
    return s.result;
  }
  return win::kTrustENoSignature;
}

}  // namespace prereq::fake
