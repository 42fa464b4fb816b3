/*
 * Checks what the chainer log leaves on disk, byte for byte. EnableLogging only notes the path;
 * the first entry opens the file and writes the byte-order mark if the file is new, then the
 * header, the system block and its own line. CloseLog adds the closing line and gives up the lock.
 * The expected contents are put together from the constants below, so a change of format has to be
 * made there as well. The last tests cover the pieces a line is built from and the wording of
 * system errors.
 */
#include "log/chainer_log.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "config/general_options.h"
#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;
using testing::Utf16File;

// The leading CR LF leaves an empty line between this header and the last line of an earlier run.
const Text kHeader = u"\r\n<< Quillon (x86) Log >>\r\n";
// Every field distinct, so that a field written in the place of another shows.
OsVersionRecord TestVersion() {
  OsVersionRecord v;
  v.extended = true;
  v.majorVersion = 6;
  v.minorVersion = 1;
  v.buildNumber = 7601;
  v.platformId = 2;
  v.csdVersion = u"Service Pack 1";
  v.servicePackMajor = 1;
  v.servicePackMinor = 3;
  v.suiteMask = 0x110;
  v.productType = 4;
  return v;
}
// Numbers are written in decimal: the suite mask 0x110 is 256 + 16 = 272.
const Text kSystemBlock =
    u"<< OS Version:  MajorVersion: 6; MinorVersion: 1; BuildNumber: 7601; PlatformId: 2;"
    u" CSDVersion: Service Pack 1; ServicePackMajor: 1; ServicePackMinor: 3; SuiteMask: 272;"
    u" ProductType: 4; >> \r\n\r\n";
const Text kEnd = u"=====================End of Log=====================";
const Text kLogPath = u"C:\\logs\\setup.log";

LocalTime At(uint16_t hour, uint16_t minute, uint16_t second) {
  LocalTime t;
  t.year = 2013;
  t.month = 5;
  t.day = 7;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// The tests pass on the section's LogPath() rather than the bare name, so they also cover the rule
// that an absent section or an empty name means no logging.
ChainerSection SectionNaming(TextView logFile, bool present = true) {
  ChainerSection section;
  section.present = present;
  section.logFile = Text(logFile);
  return section;
}

// Decodes a UTF-16LE file image that starts with the byte-order mark.
Text TextOfFile(const std::string& bytes) {
  // EXPECT rather than ASSERT, which returns without a value and so compiles only in a void
  // function.
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  Text text;
  // The low byte comes first: the pair 41 00 gives 0x0041. Without the casts to unsigned char, a
  // byte from 0x80 up could be sign-extended and spoil the other half.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

class ChainerLogTest : public ::testing::Test {
 protected:
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};

  void SetUp() override {
    world.files.AddFolder(u"C:\\logs");
    world.systemInfo.SetVersion(TestVersion());
  }
  std::string LogBytes() { return world.files.Contents(kLogPath); }
};

TEST_F(ChainerLogTest, NewFileHoldsMarkHeaderSystemBlockEntriesAndTheLastEntry) {
  log.EnableLogging(SectionNaming(kLogPath).LogPath());
  ASSERT_TRUE(log.IsLoggingOn());
  // The values 4, 2 and 9 show the zero padding, 04:02:09. The later time set below shows that the
  // closing line gets its own stamp, on a 24-hour clock.
  world.systemInfo.SetTime(At(4, 2, 9));
  log.WriteEntry(LogLine().Add(u"Searching for:").Add(u"Runtime 4.0"));
  world.systemInfo.SetTime(At(14, 30, 59));
  log.CloseLog();

  EXPECT_EQ(LogBytes(), Utf16File(kHeader + kSystemBlock +
                                  u"2013-05-07 @04:02:09-Searching for:Runtime 4.0\r\n"
                                  u"2013-05-07 @14:30:59-" +
                                  kEnd + u"\r\n"));
  EXPECT_EQ(world.sync.liveLocks, 0) << "closing destroys the lock";
}

TEST_F(ChainerLogTest, EachEntryIsOneWriteFollowedByOneFlush) {
  log.EnableLogging(SectionNaming(kLogPath).LogPath());
  log.WriteEntry(u"abc");
  log.WriteEntry(u"");
  using C = fake::FileCall;
  // The stamp has 20 characters of two bytes: 10 for the date, a space, @ and 8 for the time. The
  // entry abc thus takes 40 + 2 + 6 + 4 = 52 bytes and the empty one 46.
  const uint32_t stamp = 20 * 2;
  const std::vector<std::pair<C::Kind, uint32_t>> expected = {
      {C::Write, 2},  // byte-order mark
      {C::Flush, 0}, {C::Write, static_cast<uint32_t>(kHeader.size() * 2)},
      {C::Flush, 0}, {C::Write, static_cast<uint32_t>(kSystemBlock.size() * 2)},
      {C::Flush, 0}, {C::Write, stamp + 2 + 6 + 4},  // time stamp, "-", the message, CR LF
      {C::Flush, 0}, {C::Write, stamp + 2 + 4},      // an empty message is an entry too
      {C::Flush, 0},
  };
  ASSERT_EQ(world.files.calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(world.files.calls[i].kind, expected[i].first) << i;
    EXPECT_EQ(world.files.calls[i].bytes, expected[i].second) << i;
  }
  EXPECT_EQ(LogBytes(), Utf16File(kHeader + kSystemBlock + u"2013-05-07 @14:02:09-abc\r\n" +
                                  u"2013-05-07 @14:02:09-\r\n"));
}

TEST_F(ChainerLogTest, SecondRunAppendsHeaderAndBlockWithoutASecondMark) {
  log.EnableLogging(SectionNaming(kLogPath).LogPath());
  log.WriteEntry(u"first run");
  log.CloseLog();
  const std::string firstRun = LogBytes();

  ChainerLog next(world.files, world.systemInfo, world.sync);
  // The other spelling reaches the same file, as Windows paths ignore case. No entry follows:
  // CloseLog alone opens the file and writes the header, the block and the closing line.
  next.EnableLogging(SectionNaming(u"c:\\LOGS\\Setup.log").LogPath());
  next.CloseLog();

  const Text secondRun = kHeader + kSystemBlock + u"2013-05-07 @14:02:09-" + kEnd + u"\r\n";
  EXPECT_EQ(LogBytes(), firstRun + Utf16File(secondRun, false));
}

TEST_F(ChainerLogTest, WithoutExtendedVersionTheFourItemsGoAndTheServicePackTextIsCut) {
  OsVersionRecord version;
  // The record is filled as an extended one; the failed query below is what drops the last four
  // items, so the service pack number 3 must not appear.
  version.extended = true;
  version.majorVersion = 4;
  version.minorVersion = 10;
  version.buildNumber = 4294967295u;
  version.platformId = 1;
  // These are 129 characters, of which 127 remain: the Windows record has room for 128 with the
  // terminating null.
  version.csdVersion = Text(127, u'a') + u"bc";
  version.servicePackMajor = 3;
  world.systemInfo.SetVersion(version);
  world.systemInfo.FailExtendedQuery();
  log.EnableLogging(SectionNaming(kLogPath).LogPath());
  log.WriteEntry(u"x");

  const Text block =
      u"<< OS Version:  MajorVersion: 4; MinorVersion: 10; BuildNumber: 4294967295;"
      u" PlatformId: 1; CSDVersion: " +
      Text(127, u'a') + u"; >> \r\n\r\n";
  EXPECT_EQ(LogBytes(), Utf16File(kHeader + block + u"2013-05-07 @14:02:09-x\r\n"));
}

TEST_F(ChainerLogTest, EntryThatCannotOpenTheFileIsLostAndTheNextOneTriesAgain) {
  const Text path = u"C:\\later\\setup.log";
  log.EnableLogging(SectionNaming(path).LogPath());
  log.WriteEntry(u"no folder yet");
  EXPECT_FALSE(world.files.Exists(path));
  world.files.AddFolder(u"C:\\later");
  // This failure lasts for one open, so the third entry succeeds. It also writes the mark, header
  // and block, but the two lost messages are not made up for.
  world.files.FailOpen(path, win::kErrorSharingViolation);
  log.WriteEntry(u"held by another program");
  EXPECT_FALSE(world.files.Exists(path));

  log.WriteEntry(u"third");
  log.WriteEntry(u"fourth");
  EXPECT_EQ(world.files.Contents(path),
            Utf16File(kHeader + kSystemBlock + u"2013-05-07 @14:02:09-third\r\n" +
                      u"2013-05-07 @14:02:09-fourth\r\n"));
}

TEST_F(ChainerLogTest, LoggingOffCreatesNoFile) {
  const ChainerSection sections[] = {ChainerSection(), SectionNaming(u""),
                                     SectionNaming(kLogPath, false)};
  for (const ChainerSection& section : sections) {
    fake::FakePlatform fresh;
    ChainerLog off(fresh.files, fresh.systemInfo, fresh.sync);
    off.EnableLogging(section.LogPath());
    EXPECT_FALSE(off.IsLoggingOn());
    off.WriteEntry(u"ignored");
    // With logging off even the closing line is left out, so the list of file calls stays empty.
    off.CloseLog();
    EXPECT_FALSE(fresh.files.Exists(kLogPath)) << Narrow(section.logFile);
    EXPECT_TRUE(fresh.files.calls.empty());
  }
}

TEST_F(ChainerLogTest, RelativePathIsTakenAgainstTheCurrentDirectoryAtTheFirstEntry) {
  world.files.AddFolder(u"C:\\T\\X");
  // The directory changes between this call and the first entry: a name resolved here would lead
  // to C:\setup.log.
  log.EnableLogging(SectionNaming(u"setup.log").LogPath());
  ASSERT_TRUE(world.files.SetCurrentDirectory(u"C:\\T\\X"));
  log.WriteEntry(u"here");
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\setup.log"));
  EXPECT_FALSE(world.files.Exists(u"C:\\setup.log"));
}

TEST_F(ChainerLogTest, PathStaysWhileTheFileIsOpen) {
  log.EnableLogging(SectionNaming(kLogPath).LogPath());
  log.WriteEntry(u"one");
  // The open file wins over the new path, so the second entry still goes to the first file.
  log.EnableLogging(SectionNaming(u"C:\\logs\\other.log").LogPath());
  log.WriteEntry(u"two");
  EXPECT_FALSE(world.files.Exists(u"C:\\logs\\other.log"));
  EXPECT_EQ(LogBytes(), Utf16File(kHeader + kSystemBlock + u"2013-05-07 @14:02:09-one\r\n" +
                                  u"2013-05-07 @14:02:09-two\r\n"));
}

TEST_F(ChainerLogTest, EntriesFromSeveralThreadsNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kEntries = 200;
  log.EnableLogging(SectionNaming(kLogPath).LogPath());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int n = 0; n < kEntries; ++n) {
        log.WriteEntry(LogLine()
                           .Add(u"thread ")
                           .Add(static_cast<uint32_t>(t))
                           .Add(u" entry ")
                           .Add(static_cast<uint32_t>(n)));
      }
    });
  }
  // All writers must be done before the log closes, or the closing line might not be the last one.
  for (std::thread& thread : threads) thread.join();
  log.CloseLog();

  const Text text = TextOfFile(LogBytes());
  const Text opening = kHeader + kSystemBlock;
  ASSERT_EQ(text.substr(0, opening.size()), opening);
  const Text stamp = u"2013-05-07 @14:02:09-";
  std::set<Text> seen;
  // The search for lines starts behind the opening, whose own CR LF pairs would otherwise count as
  // entries.
  size_t start = opening.size();
  std::vector<Text> lines;
  while (start < text.size()) {
    const size_t end = text.find(u"\r\n", start);
    ASSERT_NE(end, Text::npos) << "every entry ends with CR LF";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // The 4 x 200 entries and the closing line make 801. The entries are then checked as a set,
  // because the order between threads is open; a mixed line would fail the stamp, the prefix or
  // the lookup at the end.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEntries + 1));
  EXPECT_EQ(lines.back(), stamp + kEnd);
  lines.pop_back();
  for (const Text& line : lines) {
    ASSERT_EQ(line.substr(0, stamp.size()), stamp) << Narrow(line);
    const Text message = line.substr(stamp.size());
    ASSERT_EQ(message.substr(0, 7), u"thread ") << Narrow(line);
    EXPECT_TRUE(seen.insert(message).second) << "twice: " << Narrow(line);
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int n = 0; n < kEntries; ++n) {
      const Text message = U("thread " + std::to_string(t) + " entry " + std::to_string(n));
      EXPECT_EQ(seen.count(message), 1u) << Narrow(message);
    }
  }
}

TEST(LogLineTest, PiecesFollowEachOtherWithoutSeparator) {
  const char16_t* missing = nullptr;
  const Text name = u"Runtime";
  EXPECT_EQ(LogLine().Add(u"Searching for:").Add(name).text(), u"Searching for:Runtime");
  // A null pointer adds nothing and does not end the chain; further down, a bool comes out as a
  // word, not as 0 or 1.
  EXPECT_EQ(LogLine().Add(u"a").Add(missing).Add(u"b").text(), u"ab");
  EXPECT_EQ(LogLine().Add(u"n=").Add(0u).Add(u",").Add(4294967295u).text(), u"n=0,4294967295");
  EXPECT_EQ(LogLine().Add(u"  Reboot was required=").Add(false).text(),
            u"  Reboot was required=false");
  EXPECT_EQ(LogLine().Add(true).Add(false).text(), u"truefalse");
  EXPECT_EQ(LogLine().text(), u"");
}

TEST(ErrorTextTest, SystemTextAsReturnedOrTheCodeInSignedDecimal) {
  fake::FakePlatform world;
  world.systemInfo.AddMessage(5, u"Access denied.\r\n");
  ChainerLog log(world.files, world.systemInfo, world.sync);
  EXPECT_EQ(log.ErrorText(5), u"Access denied.\r\n") << "no trimming";
  EXPECT_EQ(world.systemInfo.lastMessageLanguage, win::kLangUserDefault);
  // A code without a system text is read as a signed 32-bit number: 0x80070002 is 2147942402, and
  // less 4294967296 that gives -2147024894.
  const struct {
    uint32_t code;
    const char16_t* text;
  } unknown[] = {
      {1234, u"1234"},      {0, u"0"}, {0x80070002u, u"-2147024894"}, {0xE0000005u, u"-536870907"},
      {0xFFFFFFFFu, u"-1"},
  };
  for (const auto& c : unknown) EXPECT_EQ(log.ErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace prereq
