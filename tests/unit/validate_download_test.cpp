#include "download/validate_download.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "log/chainer_log.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::U;

// The file's digests, from Python's hashlib.
constexpr char kBody[] = "setup bytes\n";  // 12 bytes
constexpr char kMd5[] = "387ad716011d484cca00dc2035e7f6db";
constexpr char kMd5Upper[] = "387AD716011D484CCA00DC2035E7F6DB";
constexpr char kSha[] = "389b53b05c0c8b7adf479d009171262760c71c95c176d1ef54b7a831f2dc3927";
constexpr char kShaUpper[] = "389B53B05C0C8B7ADF479D009171262760C71C95C176D1EF54B7A831F2DC3927";
constexpr char kShaMixed[] = "389B53B05C0C8B7ADF479d009171262760c71c95c176d1ef54b7a831f2dc3927";
constexpr char kEmptyMd5[] = "d41d8cd98f00b204e9800998ecf8427e";

TEST(ValidateDownloadTest, SizeAndDigestRules) {
  const std::string md5(kMd5), sha(kSha);
  const struct {
    const char* what;
    const char* body;  // null: no file
    uint32_t exactSize;
    std::string md5;
    std::string sha256;
    bool accepted;
  } cases[] = {
      {"nothing to check, even an empty file", "", 0, "", "", true},
      {"nothing to check, no file", nullptr, 0, "", "", true},
      {"exact size", kBody, 12, "", "", true},
      {"other size", kBody, 13, "", "", false},
      {"no file has size 0", nullptr, 12, "", "", false},
      {"size checked before the digest", kBody, 11, md5, "", false},
      {"MD5 in lower case", kBody, 0, md5, "", true},
      {"MD5 in upper case", kBody, 12, kMd5Upper, "", true},
      {"MD5 with more after the 32nd character", kBody, 0, md5 + "x", "", true},
      {"MD5 of 31 characters", kBody, 0, md5.substr(0, 31), "", false},
      {"MD5 with the last character wrong", kBody, 0, md5.substr(0, 31) + "c", "", false},
      {"right size, other digest", kBody, 12, kEmptyMd5, "", false},
      {"empty file with an MD5: no digest of it", "", 0, kEmptyMd5, "", false},
      {"SHA-256 in lower case", kBody, 0, "", sha, true},
      {"SHA-256 in upper case", kBody, 12, md5, kShaUpper, true},
      {"SHA-256 in mixed case", kBody, 0, "", kShaMixed, true},
      {"SHA-256 with the last character wrong", kBody, 0, "", sha.substr(0, 63) + "3", false},
      {"SHA-256 of 63 characters", kBody, 0, "", sha.substr(0, 63), false},
      {"SHA-256 with a character after the 64th", kBody, 0, "", sha + "0", false},
      {"right MD5, wrong SHA-256", kBody, 12, md5, std::string(64, '0'), false},
      {"wrong MD5, right SHA-256", kBody, 12, kEmptyMd5, sha, false},
      {"empty file with a SHA-256", "", 0, "",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", false},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    const Text path = u"C:\\dl\\pkg\\setup.exe";
    if (c.body != nullptr) world.files.AddFile(path, c.body);
    FileChecks checks{c.exactSize, U(c.md5), U(c.sha256), u""};
    EXPECT_EQ(ValidateDownload(world.Get(), path, checks), c.accepted) << c.what;
  }
}

TEST(ValidateDownloadTest, TheSignerIsCheckedAfterTheDigestsAndOnlyWhenNamed) {
  const std::string md5(kMd5);
  const struct {
    const char* what;
    const char* signer;  // of the file's signature; null: unsigned
    uint32_t exactSize;
    std::string md5;
    const char* signedBy;
    bool accepted;
    bool verified;
  } cases[] = {
      {"no SignedBy: an unsigned file passes unverified", nullptr, 0, "", "", true, false},
      {"the named signer", "Example Vendor", 0, "", "Example Vendor", true, true},
      {"the signer and the digest", "Example Vendor", 12, md5, "Other|Example Vendor", true, true},
      {"another signer", "Example Vendor", 0, "", "Other", false, true},
      {"unsigned", nullptr, 0, "", "Example Vendor", false, true},
      {"a wrong size is rejected before the signature is read", "Example Vendor", 13, "",
       "Example Vendor", false, false},
      {"a wrong digest is rejected before the signature is read", "Example Vendor", 0, kEmptyMd5,
       "Example Vendor", false, false},
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    const Text path = u"C:\\dl\\setup.exe";
    world.files.AddFile(path, kBody);
    if (c.signer != nullptr) world.trust.AddSigned(kBody, U(c.signer));
    FileChecks checks{c.exactSize, U(c.md5), u"", U(c.signedBy)};
    EXPECT_EQ(ValidateDownload(world.Get(), path, checks), c.accepted) << c.what;
    EXPECT_EQ(!world.trust.verified.empty(), c.verified) << c.what;
  }
}

TEST(ValidateDownloadTest, ChecksComeFromThePrerequisite) {
  PrereqRecord record;
  record.exactSize = -1;  // read as a signed number; compared with the low 32 bits of the size
  record.md5 = u"abc";
  record.sha256 = u"def";
  record.signedBy = u"A|B";
  const FileChecks checks = ChecksOf(record);
  EXPECT_EQ(checks.exactSize, 0xFFFFFFFFu);
  EXPECT_EQ(checks.md5, u"abc");
  EXPECT_EQ(checks.sha256, u"def");
  EXPECT_EQ(checks.signedBy, u"A|B");
}

TEST(ValidateDownloadTest, VerdictLines) {
  fake::FakePlatform world;
  ChainerLog quiet(world.files, world.systemInfo, world.sync);
  LogDownloadVerdict(quiet, false);
  EXPECT_TRUE(world.files.calls.empty()) << "nothing is written with logging off";

  ChainerLog log(world.files, world.systemInfo, world.sync);
  log.EnableLogging(u"C:\\chain.log");
  LogDownloadVerdict(log, true);
  LogDownloadVerdict(log, false);
  EXPECT_EQ(testing::LogMessages(world.files, u"C:\\chain.log"),
            (std::vector<Text>{u"Downloaded file was accepted.",
                               u"Downloaded file was rejected.(Invalid size or MD5)."}));
}

}  // namespace
}  // namespace prereq
