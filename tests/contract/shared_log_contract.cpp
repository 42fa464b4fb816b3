// The log as the search's worker, the basic-UI worker and the download threads write it at the
// same time as other threads: on the real file system, entries written at once by two threads
// come out whole, one per line, none lost.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contract/world.h"
#include "log/chainer_log.h"
#include "text/text_format.h"

namespace prereq::contract {
namespace {

constexpr int kEntriesPerThread = 300;

// The UTF-16LE file as text, without its byte-order mark.
Text ReadLog(Files& files, TextView path) {
  uint32_t error = 0;
  std::unique_ptr<FileHandle> file =
      files.CreateFile(path, win::kGenericRead, win::kFileShareRead | win::kFileShareWrite,
                       win::kOpenExisting, 0, &error);
  if (!file) return Text();
  std::string bytes(file->SizeLow(), '\0');
  uint32_t read = 0;
  file->Read(&bytes[0], static_cast<uint32_t>(bytes.size()), &read);
  Text text;
  for (size_t i = 2; i + 1 < read; i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return text;
}

TEST(SharedLogContract, EntriesOfTwoThreadsAtOnceComeOutWhole) {
  Platform& p = CurrentWorld().Get();
  const Text path = CurrentWorld().ScratchFolder() + u"\\shared.log";
  {
    ChainerLog log(p.files, p.systemInfo, p.sync);
    log.EnableLogging(path);
    std::vector<std::unique_ptr<Thread>> writers;
    for (const char16_t* who : {u"search", u"window"}) {
      uint32_t error = 0;
      writers.push_back(p.sync.CreateThread(
          [&log, who] {
            for (int i = 0; i < kEntriesPerThread; ++i) {
              log.WriteEntry(
                  FormatText(u"%s entry %04d of a long line that takes a while", {who, i}));
            }
            return 0u;
          },
          &error));
      ASSERT_TRUE(writers.back());
    }
    for (auto& writer : writers) EXPECT_EQ(writer->Wait(win::kInfinite), win::kWaitObject0);
    log.CloseLog();
  }
  const Text text = ReadLog(p.files, path);
  int search = 0;
  int window = 0;
  size_t start = text.find(u"\r\n\r\n", text.find(u"<< OS Version:"));  // after the header
  ASSERT_NE(start, Text::npos);
  start += 4;
  while (start < text.size()) {
    const size_t end = text.find(u"\r\n", start);
    ASSERT_NE(end, Text::npos) << "a line without its end";
    const Text line = text.substr(start, end - start);
    start = end + 2;
    // "yyyy-mm-dd @hh:mm:ss-" then the message, nothing of another entry in between.
    ASSERT_GT(line.size(), 21u);
    ASSERT_EQ(line[10], u' ');
    ASSERT_EQ(line.substr(11, 1), u"@");
    ASSERT_EQ(line[20], u'-');
    const Text message = line.substr(21);
    const int expected = search + window;
    if (message.rfind(u"search entry ", 0) == 0) {
      EXPECT_EQ(message,
                FormatText(u"search entry %04d of a long line that takes a while", {search}));
      ++search;
    } else if (message.rfind(u"window entry ", 0) == 0) {
      EXPECT_EQ(message,
                FormatText(u"window entry %04d of a long line that takes a while", {window}));
      ++window;
    } else {
      EXPECT_EQ(message, kLogEndMessage) << "the last entry";
    }
    ASSERT_LE(search + window, expected + 1);
  }
  EXPECT_EQ(search, kEntriesPerThread);
  EXPECT_EQ(window, kEntriesPerThread);
  p.files.DeleteFile(path);
}

}  // namespace
}  // namespace prereq::contract
