// What WinVerifyTrust answers for signed, changed and unsigned programs, read through the handle
// given; the fake must answer the same way. The cases run where the world has signed samples
// (the fakes always; Windows when the e2e bench signed programs and named them in the
// environment). Under Wine a root that is in no store is not looked at: a real Windows answers
// CERT_E_UNTRUSTEDROOT for the signed sample, which the host tests cover through the fake.
#include <gtest/gtest.h>

#include <memory>

#include "base/file_signature.h"
#include "contract/world.h"
#include "log/error_text.h"

namespace prereq::contract {
namespace {

std::string Narrow(TextView text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

class TrustContract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CurrentWorld().SignedFiles(&samples)) GTEST_SKIP() << "no signed samples";
  }
  // Opened as the launch opens a setup: for reading, others may only read.
  std::unique_ptr<FileHandle> Open(TextView path) {
    uint32_t error = 0;
    return platform.files.CreateFile(path, win::kGenericRead, win::kFileShareRead,
                                     win::kOpenExisting, win::kFileAttributeNormal, &error);
  }
  uint32_t Verify(TextView opened, TextView named, SignerNames* signer) {
    std::unique_ptr<FileHandle> file = Open(opened);
    EXPECT_NE(file, nullptr) << Narrow(opened);
    return file ? platform.trust.VerifyFileSignature(*file, named, signer) : 0xFFFFFFFFu;
  }
  Platform& platform = CurrentWorld().Get();
  SignedSamples samples;
};

TEST_F(TrustContract, AnIntactSignatureGivesItsSignersCommonName) {
  SignerNames signer;
  EXPECT_EQ(Verify(samples.signedFile, samples.signedFile, &signer), 0u);
  EXPECT_EQ(signer.commonName, samples.signer);
  EXPECT_EQ(signer.commonNames, 1u);
  RecordProperty("Signer", Narrow(signer.commonName));
  EXPECT_EQ(
      CheckSigner(platform.files, platform.trust, samples.signedFile, u"Other|" + samples.signer),
      0u);
}

TEST_F(TrustContract, TheBytesVerifiedAreTheHandlesNotTheNamesOnes) {
  SignerNames signer;
  EXPECT_EQ(Verify(samples.signedFile, samples.unsignedFile, &signer), 0u);
  EXPECT_EQ(signer.commonName, samples.signer);
  EXPECT_EQ(Verify(samples.unsignedFile, samples.signedFile, &signer), win::kTrustENoSignature);
}

TEST_F(TrustContract, AChangedByteOrNoSignatureFailsWithTheNamesUntouched) {
  const struct {
    const char* what;
    Text path;
    uint32_t result;
  } cases[] = {
      {"changed after signing", samples.changedFile, win::kTrustEBadDigest},
      {"unsigned", samples.unsignedFile, win::kTrustENoSignature},
  };
  for (const auto& c : cases) {
    SignerNames signer{u"untouched", 7};
    EXPECT_EQ(Verify(c.path, c.path, &signer), c.result) << c.what;
    EXPECT_EQ(signer.commonName, u"untouched") << c.what;
    EXPECT_EQ(signer.commonNames, 7u) << c.what;
    RecordProperty(c.what, Narrow(ErrorText(platform.systemInfo, c.result)));
  }
}

TEST_F(TrustContract, OnlyCommonNamesAreCountedAndNoOtherPartOfTheSubjectStandsForOne) {
  const struct {
    const char* what;
    Text path;
    uint32_t commonNames;
    const char16_t* first;  // null: the signer's name
  } cases[] = {
      {"an O and an OU only", samples.noCnFile, 0, u""},
      {"two CNs", samples.twoCnFile, 2, u"Other"},
  };
  for (const auto& c : cases) {
    SignerNames signer;
    EXPECT_EQ(Verify(c.path, c.path, &signer), 0u) << c.what;
    EXPECT_EQ(signer.commonNames, c.commonNames) << c.what;
    EXPECT_EQ(signer.commonName, c.first) << c.what;
    EXPECT_EQ(CheckSigner(platform.files, platform.trust, c.path, samples.signer),
              win::kCertECnNoMatch)
        << c.what;
  }
}

TEST_F(TrustContract, AMissingFileFailsAsOpeningItFails) {
  const Text missing = samples.unsignedFile + u".missing";
  EXPECT_EQ(CheckSigner(platform.files, platform.trust, missing, samples.signer),
            win::kErrorFileNotFound);
}

TEST(TrustMissingContract, WithoutTheLibraryEveryCheckFails) {
  World& world = CurrentWorld();
  if (!world.WithoutTrustLibrary()) GTEST_SKIP() << "wintrust.dll is there";
  SignedSamples samples;
  ASSERT_TRUE(world.SignedFiles(&samples));
  EXPECT_EQ(CheckSigner(world.Get().files, world.Get().trust, samples.signedFile, samples.signer),
            win::kErrorModNotFound);
}

}  // namespace
}  // namespace prereq::contract
