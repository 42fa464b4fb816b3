#include "base/file_signature.h"

#include "base/certificate_table.h"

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

uint32_t CheckSigner(Trust& trust, FileHandle& file, TextView path, TextView signedBy,
                     Text* signer) {
  SignerNames names;
  uint32_t result = trust.VerifyFileSignature(file, path, &names);
  if (result == 0) result = CheckCertificateTable(file);
  if (result != 0) return result;
  if (signer != nullptr) *signer = names.commonName;
  // Only the CN names the signer: never an OU, an O or an e-mail address in its place, and a
  // subject with two CNs names no one.
  if (names.commonNames != 1) return win::kCertECnNoMatch;
  return IsOneOfSigners(signedBy, names.commonName) ? 0 : win::kCertECnNoMatch;
}

uint32_t CheckSigner(Files& files, Trust& trust, TextView path, TextView signedBy, Text* signer) {
  uint32_t error = 0;
  const std::unique_ptr<FileHandle> file =
      files.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                       win::kFileAttributeNormal, &error);
  if (file == nullptr) return error;
  return CheckSigner(trust, *file, path, signedBy, signer);
}

}  // namespace prereq
