// Whole transfers over the real client and a real server (the fakes: their scripted ones): what
// the download job relies on, a cut body included.
#include <gtest/gtest.h>

#include <string>

#include "contract/world.h"
#include "download/internet_transfer.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

using ::prereq::testing::Narrow;

std::string Contents(Files& files, TextView path) {
  uint32_t error = 0;
  std::unique_ptr<FileHandle> file =
      files.CreateFile(path, win::kGenericRead, 0, win::kOpenExisting, 0, &error);
  if (file == nullptr) return "(none)";
  std::string bytes(file->SizeLow(), '\0');
  uint32_t read = 0;
  if (!bytes.empty()) file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
  return bytes.substr(0, read);
}

void Write(Files& files, TextView path, const std::string& bytes) {
  uint32_t error = 0;
  std::unique_ptr<FileHandle> file = files.CreateFile(
      path, win::kGenericWrite, 0, win::kCreateAlways, win::kFileAttributeNormal, &error);
  ASSERT_NE(file, nullptr);
  uint32_t written = 0;
  ASSERT_TRUE(file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written));
}

uint32_t Fetch(TextView url, TextView target) {
  InternetTransfer transfer(CurrentWorld().Get(), nullptr, CurrentWorld().ScratchFolder(), nullptr);
  const uint32_t started = transfer.Start(url, target, 0, true, u"", false);
  return started != 0 ? started : transfer.Wait();
}

TEST(InternetTransferContract, FetchesResumesAndReconnectsAfterACut) {
  Text base;
  if (!CurrentWorld().HttpServer(&base)) {
    GTEST_SKIP() << "no server: PREREQ_CONTRACT_HTTP is not set";
  }
  Files& files = CurrentWorld().Get().files;
  const Text folder = CurrentWorld().ScratchFolder() + u"\\";
  const std::string whole = ContractBytes(kContractFileSize);

  EXPECT_EQ(Fetch(base + u"/file", folder + u"a.bin"), 0u);
  EXPECT_TRUE(Contents(files, folder + u"a.bin") == whole);

  // Marked bytes in the part file show that they were kept and only the rest was fetched.
  Write(files, folder + u"b.bin.part", std::string(1000, 'x'));
  EXPECT_EQ(Fetch(base + u"/file", folder + u"b.bin"), 0u);
  EXPECT_TRUE(Contents(files, folder + u"b.bin") == std::string(1000, 'x') + whole.substr(1000));
  EXPECT_EQ(Contents(files, folder + u"b.bin.part"), "(none)");

  // The data ends short of Content-Length; the transfer asks for the rest.
  for (const char16_t* object : {u"/cut", u"/reset"}) {
    const Text target = folder + Text(object).substr(1) + u".bin";
    EXPECT_EQ(Fetch(base + object, target), 0u) << Narrow(object);
    EXPECT_TRUE(Contents(files, target) == whole) << Narrow(object);
  }

  EXPECT_EQ(Fetch(base + u"/missing", folder + u"m.bin"), TransferNotFound);
  EXPECT_EQ(Contents(files, folder + u"m.bin"), "(none)");
}

// Over FTP the client sizes the file, restarts it past the part file's bytes and reads it.
TEST(InternetTransferContract, FetchesAndResumesOverFtp) {
  Text base;
  if (!CurrentWorld().FtpServer(&base)) {
    GTEST_SKIP() << "no server: PREREQ_CONTRACT_FTP is not set";
  }
  Files& files = CurrentWorld().Get().files;
  const Text folder = CurrentWorld().ScratchFolder() + u"\\";
  const std::string whole = ContractBytes(kContractFileSize);

  EXPECT_EQ(Fetch(base + u"/file", folder + u"a.bin"), 0u);
  EXPECT_TRUE(Contents(files, folder + u"a.bin") == whole);

  Write(files, folder + u"b.bin.part", std::string(1000, 'x'));
  EXPECT_EQ(Fetch(base + u"/file", folder + u"b.bin"), 0u);
  EXPECT_TRUE(Contents(files, folder + u"b.bin") == std::string(1000, 'x') + whole.substr(1000));

  EXPECT_EQ(Fetch(base + u"/none", folder + u"n.bin"), win::kErrorInternetExtendedError);
}

}  // namespace
}  // namespace prereq::contract
