#include "base/file_signature.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

constexpr char16_t kPath[] = u"C:\\pkg\\setup.exe";
constexpr char kSignedBytes[] = "MZ signed by Example Vendor";

TEST(FileSignatureTest, OnlyAnIntactTrustedSignatureOfANamedSignerPasses) {
  const struct {
    const char* what;
    const char16_t* signedBy;
    const char16_t* signer;  // of the file's signature; null: the file is not signed
    uint32_t verification;   // what the system answers for the signature
    bool libraryMissing;
    uint32_t result;
  } cases[] = {
      {"the one name", u"Example Vendor", u"Example Vendor", 0, false, 0},
      {"one of several", u"Old Name Ltd|Example Vendor|Other", u"Example Vendor", 0, false, 0},
      {"first of several", u"Example Vendor|Other", u"Example Vendor", 0, false, 0},
      {"differs only in case", u"example vendor", u"Example Vendor", 0, false,
       win::kCertECnNoMatch},
      {"differs", u"Other Vendor", u"Example Vendor", 0, false, win::kCertECnNoMatch},
      {"a name that is only part of the signer's", u"Example", u"Example Vendor", 0, false,
       win::kCertECnNoMatch},
      {"blanks around the separator are part of the names", u"Other | Example Vendor",
       u"Example Vendor", 0, false, win::kCertECnNoMatch},
      {"an empty name does not match a signer without a name", u"Other||", u"", 0, false,
       win::kCertECnNoMatch},
      {"unsigned", u"Example Vendor", nullptr, 0, false, win::kTrustENoSignature},
      {"tampered", u"Example Vendor", u"Example Vendor", win::kTrustEBadDigest, false,
       win::kTrustEBadDigest},
      {"untrusted root", u"Example Vendor", u"Example Vendor", win::kCertEUntrustedRoot, false,
       win::kCertEUntrustedRoot},
      {"expired without a time stamp", u"Example Vendor", u"Example Vendor", win::kCertEExpired,
       false, win::kCertEExpired},
      {"library missing", u"Example Vendor", u"Example Vendor", 0, true, win::kErrorModNotFound},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    world.files.AddFolder(u"C:\\pkg");
    world.files.AddFile(kPath, kSignedBytes);
    if (c.signer != nullptr) world.trust.AddSigned(kSignedBytes, c.signer, c.verification);
    if (c.libraryMissing) world.trust.SetUnavailable();
    Text signer = u"untouched";
    EXPECT_EQ(CheckSigner(world.trust, kPath, c.signedBy, &signer), c.result) << c.what;
    const bool goodSignature = c.signer != nullptr && c.verification == 0 && !c.libraryMissing;
    EXPECT_EQ(signer, goodSignature ? Text(c.signer) : Text(u"untouched")) << c.what;
  }
}

TEST(FileSignatureTest, AMissingFileFailsAsOpeningItFails) {
  fake::FakePlatform world;
  world.files.AddFolder(u"C:\\pkg");
  EXPECT_EQ(CheckSigner(world.trust, kPath, u"Example Vendor"), win::kErrorFileNotFound);
}

}  // namespace
}  // namespace prereq
