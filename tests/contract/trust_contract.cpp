// What WinVerifyTrust answers for signed, changed and unsigned programs; the fake must answer
// the same way. The cases run where the world has signed samples (the fakes always; Windows
// when the e2e bench signed programs and named them in the environment). Under Wine a root that
// is in no store is not looked at: a real Windows answers CERT_E_UNTRUSTEDROOT for the signed
// sample, which the host tests cover through the fake.
#include <gtest/gtest.h>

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
  Platform& platform = CurrentWorld().Get();
  SignedSamples samples;
};

TEST_F(TrustContract, AnIntactSignatureGivesItsSignersName) {
  Text signer;
  EXPECT_EQ(platform.trust.VerifyFileSignature(samples.signedFile, &signer), 0u);
  EXPECT_EQ(signer, samples.signer);
  RecordProperty("Signer", Narrow(signer));
  EXPECT_EQ(CheckSigner(platform.trust, samples.signedFile, u"Other|" + samples.signer), 0u);
}

TEST_F(TrustContract, AChangedByteOrNoSignatureFailsWithTheNameUntouched) {
  const struct {
    const char* what;
    Text path;
    uint32_t result;
  } cases[] = {
      {"changed after signing", samples.changedFile, win::kTrustEBadDigest},
      {"unsigned", samples.unsignedFile, win::kTrustENoSignature},
  };
  for (const auto& c : cases) {
    Text signer = u"untouched";
    EXPECT_EQ(platform.trust.VerifyFileSignature(c.path, &signer), c.result) << c.what;
    EXPECT_EQ(signer, u"untouched") << c.what;
    RecordProperty(c.what, Narrow(ErrorText(platform.systemInfo, c.result)));
  }
}

TEST_F(TrustContract, AMissingFileFailsAsOpeningItFails) {
  Text signer;
  const Text missing = samples.unsignedFile + u".missing";
  EXPECT_EQ(platform.trust.VerifyFileSignature(missing, &signer), win::kErrorFileNotFound);
}

TEST(TrustMissingContract, WithoutTheLibraryEveryCheckFails) {
  World& world = CurrentWorld();
  if (!world.WithoutTrustLibrary()) GTEST_SKIP() << "wintrust.dll is there";
  SignedSamples samples;
  ASSERT_TRUE(world.SignedFiles(&samples));
  Text signer = u"untouched";
  EXPECT_EQ(world.Get().trust.VerifyFileSignature(samples.signedFile, &signer),
            win::kErrorModNotFound);
  EXPECT_EQ(signer, u"untouched");
}

}  // namespace
}  // namespace prereq::contract
