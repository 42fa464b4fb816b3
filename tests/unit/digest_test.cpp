#include <gtest/gtest.h>

#include <string>

#include "download/file_digest.h"
#include "download/md5.h"
#include "download/sha256.h"
#include "fakes/fake_platform.h"

namespace prereq {
namespace {

// The bytes of the test files: no run of them repeats within a block.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

template <typename Context>
std::string Digest(const std::string& message) {
  Context context;
  context.Add(message.data(), message.size());
  context.Finish();
  std::string hex;
  EXPECT_TRUE(context.HexDigest(&hex));
  return hex;
}

// Fed in pieces of these sizes in turn: remainders, exact blocks, and runs across blocks.
template <typename Context>
std::string DigestInPieces(const std::string& message) {
  static const size_t kPieces[] = {1, 0, 63, 64, 65, 7, 128, 1000, 55, 56, 57};
  Context context;
  size_t at = 0;
  for (size_t i = 0; at < message.size(); ++i) {
    const size_t n = std::min(kPieces[i % 11], message.size() - at);
    context.Add(message.data() + at, n);
    at += n;
  }
  context.Finish();
  std::string hex;
  context.HexDigest(&hex);
  return hex;
}

TEST(Md5Test, TestSuiteOfTheRfc) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {std::string("1234567890") + "1234567890" + "1234567890" + "1234567890" + "1234567890" +
           "1234567890" + "1234567890" + "1234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Digest<Md5Context>(c.message), c.digest) << '"' << c.message << '"';
    EXPECT_EQ(DigestInPieces<Md5Context>(c.message), c.digest) << '"' << c.message << '"';
  }
}

TEST(Sha256Test, ExamplesOfTheStandard) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Digest<Sha256Context>(c.message), c.digest) << c.message.size() << " bytes";
    EXPECT_EQ(DigestInPieces<Sha256Context>(c.message), c.digest) << c.message.size() << " bytes";
  }
}

TEST(Md5Test, TextOnlyOnceFinishedAndFinishedTakesNothingMore) {
  Md5Context context;
  std::string hex = "untouched";
  EXPECT_FALSE(context.HexDigest(&hex));
  EXPECT_EQ(hex, "untouched");
  context.Add("abc", 3);
  context.Finish();
  context.Add("more", 4);
  context.Finish();
  ASSERT_TRUE(context.HexDigest(&hex));
  EXPECT_EQ(hex, "900150983cd24fb0d6963f7d28e17f72");
  context.Start();
  EXPECT_FALSE(context.HexDigest(&hex)) << "a new start forgets the digest";
  context.Finish();
  ASSERT_TRUE(context.HexDigest(&hex));
  EXPECT_EQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Sha256Test, FinishedTakesNothingMore) {
  Sha256Context context;
  context.Add("abc", 3);
  context.Finish();
  context.Add("more", 4);
  context.Finish();
  std::string hex;
  ASSERT_TRUE(context.HexDigest(&hex));
  EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class FileDigestTest : public ::testing::Test {
 protected:
  fake::FakePlatform world;
  const Text path = u"C:\\dl\\setup.exe";
};

TEST_F(FileDigestTest, FilesOfEverySizeThatMatters) {
  // Computed with Python's hashlib over the same bytes.
  const struct {
    size_t size;
    const char* md5;
    const char* sha256;
    std::vector<uint32_t> reads;
  } cases[] = {
      {1,
       "89e74e640b8c46257a29de0616794d5d",
       "ca358758f6d27e6cf45272937977a748fd88391db679ceda7dc7bf1f005ee879",
       {1}},
      {64,
       "bc00c8534af1e5aef0ede584d8ad5bc3",
       "b337ba9b0c69c391364e985fdcb23a889887e59800832c92fbfa22b8a3c40304",
       {64}},
      {65536,
       "4156f6be0754bd4f85b26c4e7f998885",
       "729512428e9663885f746f2b8b2aaafd55f8324b84600b79ff1cf4ea73b385ba",
       {65536}},
      {65537,
       "c86dd3c51b98fec34b50253fd260235a",
       "ee9b8ae801229cc5d7e29d3bb4ba1e5d186379e2c1f5040fbf8d73d5a090dd77",
       {65536, 1}},
  };
  for (const auto& c : cases) {
    world.files.AddFile(path, Pattern(c.size));
    world.files.reads.clear();
    std::string md5, sha256;
    ASSERT_TRUE(FileMd5Hex(world.files, path, &md5)) << c.size;
    EXPECT_EQ(md5, c.md5) << c.size;
    EXPECT_EQ(world.files.reads, c.reads) << c.size << " bytes, chunks of 64 KiB";
    ASSERT_TRUE(FileSha256Hex(world.files, path, &sha256)) << c.size;
    EXPECT_EQ(sha256, c.sha256) << c.size;
  }
}

TEST_F(FileDigestTest, EmptyOrMissingFileHasNoDigest) {
  world.files.AddFile(path, "");
  std::string hex = "untouched";
  EXPECT_FALSE(FileMd5Hex(world.files, path, &hex)) << "not the digest of the empty message";
  EXPECT_FALSE(FileSha256Hex(world.files, path, &hex));
  EXPECT_FALSE(FileMd5Hex(world.files, u"C:\\dl\\absent.exe", &hex));
  world.files.AddFile(u"C:\\dl\\locked.exe", "x");
  world.files.FailOpen(u"C:\\dl\\locked.exe", win::kErrorSharingViolation);
  EXPECT_FALSE(FileMd5Hex(world.files, u"C:\\dl\\locked.exe", &hex));
  EXPECT_EQ(hex, "untouched");
}

TEST_F(FileDigestTest, OnlyTheSizeSeenAtTheOpeningIsDigested) {
  world.files.AddFile(path, Pattern(100));
  world.files.GrowOnNextRead(path, "appended by another writer");
  std::string hex;
  ASSERT_TRUE(FileMd5Hex(world.files, path, &hex));
  EXPECT_EQ(hex, "fca925b05befa85cfc9ed8c970696050") << "the digest of the first 100 bytes";
}

// A file of 4 GiB and 34 bytes has 34 as the low 32 bits of its size, one of 8 GiB - 1 bytes
// 0xFFFFFFFF (what GetFileSize without its high part reports for a failure): both digests still
// cover every byte (here the 100 bytes that stand for the file), never only the first 34.
TEST_F(FileDigestTest, BothDigestsTakeTheWholeFilePast4GiB) {
  for (const uint64_t size : {(uint64_t{1} << 32) + 34, (uint64_t{1} << 33) - 1}) {
    world.files.AddFile(path, Pattern(100));
    world.files.SetListedSize(path, size);
    std::string md5, sha256;
    ASSERT_TRUE(FileMd5Hex(world.files, path, &md5)) << size;
    EXPECT_EQ(md5, "fca925b05befa85cfc9ed8c970696050") << size;
    ASSERT_TRUE(FileSha256Hex(world.files, path, &sha256)) << size;
    EXPECT_EQ(sha256, "b493defffa04821dbe4b757ed039293591680fd3f05a08182b145193205fcba0") << size;
  }
}

TEST_F(FileDigestTest, AReadFailingPartWayEndsTheDigestThere) {
  world.files.AddFile(path, Pattern(70000));
  world.files.FailReadsFrom(path, 65536);
  std::string hex;
  ASSERT_TRUE(FileMd5Hex(world.files, path, &hex));
  EXPECT_EQ(hex, "4156f6be0754bd4f85b26c4e7f998885") << "the digest of the first chunk";
}

}  // namespace
}  // namespace prereq
