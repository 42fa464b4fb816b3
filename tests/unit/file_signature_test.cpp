#include "base/file_signature.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/certificate_table.h"
#include "fakes/fake_platform.h"
#include "unit/signed_pe.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::SignedPe;
using testing::SignedPeShape;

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
      // Answers Windows gives and Wine does not: the chainer passes each on as the reason.
      {"untrusted root", u"Example Vendor", u"Example Vendor", win::kCertEUntrustedRoot, false,
       win::kCertEUntrustedRoot},
      {"expired without a time stamp", u"Example Vendor", u"Example Vendor", win::kCertEExpired,
       false, win::kCertEExpired},
      {"a certificate for server authentication only", u"Example Vendor", u"Example Vendor",
       win::kCertEWrongUsage, false, win::kCertEWrongUsage},
      {"library missing", u"Example Vendor", u"Example Vendor", 0, true, win::kErrorModNotFound},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    world.files.AddFolder(u"C:\\pkg");
    world.files.AddFile(kPath, kSignedBytes);
    if (c.signer != nullptr) world.trust.AddSigned(kSignedBytes, c.signer, c.verification);
    if (c.libraryMissing) world.trust.SetUnavailable();
    Text signer = u"untouched";
    EXPECT_EQ(CheckSigner(world.files, world.trust, kPath, c.signedBy, &signer), c.result)
        << c.what;
    const bool goodSignature = c.signer != nullptr && c.verification == 0 && !c.libraryMissing;
    EXPECT_EQ(signer, goodSignature ? Text(c.signer) : Text(u"untouched")) << c.what;
  }
}

TEST(FileSignatureTest, TheSignerIsTheOneCommonNameOfTheSubject) {
  const struct {
    const char* what;
    std::vector<Text> commonNames;  // of the signing certificate's subject, in order
    uint32_t result;
  } cases[] = {
      {"one CN, named", {u"Example Vendor"}, 0},
      // The subject's O or OU is never taken in place of a missing CN.
      {"no CN", {}, win::kCertECnNoMatch},
      {"two CNs, the first named", {u"Example Vendor", u"Other"}, win::kCertECnNoMatch},
      {"two CNs, the second named", {u"Other", u"Example Vendor"}, win::kCertECnNoMatch},
      {"the same CN twice", {u"Example Vendor", u"Example Vendor"}, win::kCertECnNoMatch},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    world.files.AddFile(kPath, kSignedBytes);
    world.trust.AddSignedWithNames(kSignedBytes, c.commonNames);
    EXPECT_EQ(CheckSigner(world.files, world.trust, kPath, u"Example Vendor"), c.result) << c.what;
  }
}

TEST(FileSignatureTest, BytesAfterTheSignatureInItsCertificateTableFailAsABadDigest) {
  const struct {
    const char* what;
    uint32_t tablePadding;
    uint32_t result;
  } cases[] = {
      {"the signature alone", 0, 0},
      {"an appended payload", 4096, win::kTrustEBadDigest},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    SignedPeShape shape;
    shape.contentBytes = 0x1F8;  // with its headers 8 + 4 + 0x1F8: a multiple of 8
    shape.tablePadding = c.tablePadding;
    const std::string bytes = SignedPe(shape);
    world.files.AddFile(kPath, bytes);
    world.trust.AddSigned(bytes, u"Example Vendor");
    Text signer = u"untouched";
    EXPECT_EQ(CheckSigner(world.files, world.trust, kPath, u"Example Vendor", &signer), c.result)
        << c.what;
    EXPECT_EQ(signer, c.result == 0 ? u"Example Vendor" : u"untouched") << c.what;
  }
}

TEST(FileSignatureTest, TheFileIsOpenedForReadingWithReadSharingOnly) {
  fake::FakePlatform world;
  world.files.AddFile(kPath, kSignedBytes);
  world.trust.AddSigned(kSignedBytes, u"Example Vendor");
  uint32_t error = 0;
  auto writer =
      world.files.CreateFile(kPath, win::kGenericWrite, win::kFileShareRead | win::kFileShareWrite,
                             win::kOpenExisting, win::kFileAttributeNormal, &error);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(CheckSigner(world.files, world.trust, kPath, u"Example Vendor"),
            win::kErrorSharingViolation)
      << "a file someone may still write is not judged";
  writer.reset();
  EXPECT_EQ(CheckSigner(world.files, world.trust, kPath, u"Example Vendor"), 0u);
  world.files.DeleteFile(kPath);
  EXPECT_EQ(CheckSigner(world.files, world.trust, kPath, u"Example Vendor"),
            win::kErrorFileNotFound);
}

// Opened as a launch opens a setup it checks.
std::unique_ptr<FileHandle> OpenForCheck(fake::FakePlatform& world) {
  uint32_t error = 0;
  return world.files.CreateFile(kPath, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                                win::kFileAttributeNormal, &error);
}

// The table's length against the signature's own, through the PE headers.
TEST(CertificateTableTest, TheTableMayHoldTheSignatureAndItsPaddingToEightBytesOnly) {
  auto shape = [](uint32_t content, uint32_t padding) {
    SignedPeShape s;
    s.contentBytes = content;
    s.tablePadding = padding;
    return s;
  };
  SignedPeShape pe32Plus = shape(0x1F8, 8);
  pe32Plus.pe32Plus = true;
  SignedPeShape shortForm = shape(0x70, 6);  // 8 + 2 + 0x70 = 122, padded to 128
  shortForm.lengthBytes = 0;
  SignedPeShape shortFormOver = shortForm;
  shortFormOver.tablePadding = 7;
  SignedPeShape longLength = shape(70000, 0);  // 8 + 5 + 70000, three length bytes
  longLength.lengthBytes = 3;
  SignedPeShape indefinite = shape(0x1F8, 0);
  indefinite.lengthBytes = 0;
  indefinite.contentBytes = 0x80;  // the short form's 0x80: no length at all
  SignedPeShape tableTooShort = shape(0x1F8, 0);
  tableTooShort.tableShortBy = 8;
  const struct {
    const char* what;
    SignedPeShape shape;
    uint32_t result;
  } cases[] = {
      {"exactly the signature", shape(0x1F8, 0), 0},
      {"padded to 8 bytes", shape(0x1F5, 3), 0},
      {"padded past 8 bytes", shape(0x1F5, 11), win::kTrustEBadDigest},
      {"8 bytes after an aligned signature", shape(0x1F8, 8), win::kTrustEBadDigest},
      {"a payload after it", shape(0x1F8, 65536), win::kTrustEBadDigest},
      {"PE32+ with 8 bytes after it", pe32Plus, win::kTrustEBadDigest},
      {"a short DER length, padded", shortForm, 0},
      {"a short DER length, one byte too many", shortFormOver, win::kTrustEBadDigest},
      {"a three-byte DER length", longLength, 0},
      {"no definite length", indefinite, win::kTrustEBadDigest},
      {"a table shorter than its signature", tableTooShort, win::kTrustEBadDigest},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    world.files.AddFile(kPath, SignedPe(c.shape));
    std::unique_ptr<FileHandle> file = OpenForCheck(world);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CheckCertificateTable(*file), c.result) << c.what;
  }
}

TEST(CertificateTableTest, FilesWithoutACertificateTableHaveNothingToCheck) {
  std::string noTable = SignedPe(SignedPeShape());
  testing::PutLe(noTable, 0x80 + 24 + 96 + 4 * 8 + 4, 0, 4);  // the directory's size 0
  std::string fewDirectories = SignedPe(SignedPeShape());
  testing::PutLe(fewDirectories, 0x80 + 24 + 96 - 4, 4, 4);  // NumberOfRvaAndSizes 4
  std::string noPeSignature = SignedPe(SignedPeShape());
  noPeSignature[0x80] = 'X';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a directory of size 0", noTable},
      {"no security directory", fewDirectories},
      {"no PE header", noPeSignature},
      {"a Windows Installer package", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and more"},
      {"a batch file", "@echo off\r\n"},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    world.files.AddFile(kPath, c.bytes);
    std::unique_ptr<FileHandle> file = OpenForCheck(world);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CheckCertificateTable(*file), 0u) << c.what;
  }
}

TEST(CertificateTableTest, AReadThatFailsGivesItsError) {
  fake::FakePlatform world;
  world.files.AddFile(kPath, SignedPe(SignedPeShape()));
  world.files.FailReadsFrom(kPath, 0x400);
  std::unique_ptr<FileHandle> file = OpenForCheck(world);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(CheckCertificateTable(*file), win::kErrorReadFault);
}

}  // namespace
}  // namespace prereq
