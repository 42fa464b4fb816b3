/*
 * Verifies a file by reading all of it and looking for an entry with identical bytes, whose stored
 * result is the answer. With no such entry the file counts as unsigned.
 */
#include "fakes/fake_trust.h"

namespace prereq::fake {
namespace {

// Every byte of the open file, from its start; false when a read fails.
bool ReadAll(FileHandle& file, std::string* bytes) {
  // The handle may stand anywhere after earlier reads, and the comparison needs the whole file.
  if (!file.Seek(0)) return false;
  char buffer[4096];
  for (;;) {
    uint32_t read = 0;
    if (!file.Read(buffer, sizeof(buffer), &read)) return false;
    if (read == 0) return true;
    bytes->append(buffer, read);
  }
}

}  // namespace

void FakeTrust::AddSigned(std::string bytes, TextView signer, uint32_t result) {
  AddSignedWithNames(std::move(bytes), {Text(signer)}, result);
}

void FakeTrust::AddSignedWithNames(std::string bytes, std::vector<Text> commonNames,
                                   uint32_t result) {
  signed_.push_back({std::move(bytes), std::move(commonNames), result});
}

uint32_t FakeTrust::VerifyFileSignature(FileHandle& file, TextView path, SignerNames* signer) {
  // Recorded first, so attempts that fail to load or read are listed too.
  verified.emplace_back(path);
  if (unavailable_) return win::kErrorModNotFound;
  std::string bytes;
  if (!ReadAll(file, &bytes)) return file.LastError();
  for (const Signed& s : signed_) {
    // The first entry with these bytes decides; a later one with the same bytes is not reached.
    if (s.bytes != bytes) continue;
    // The signer is filled in only for result 0; otherwise it stays as the caller passed it.
    if (s.result == 0) {
      signer->commonName = s.commonNames.empty() ? Text() : s.commonNames[0];
      signer->commonNames = static_cast<uint32_t>(s.commonNames.size());
    }
    return s.result;
  }
  return win::kTrustENoSignature;
}

}  // namespace prereq::fake
