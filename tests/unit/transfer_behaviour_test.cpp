// The transfer's rules beyond single transcripts: what it asks the client for, retries and
// cancels in clock time, credentials and their scope, the last system error, the worker thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "unit/transfer_world.h"

namespace prereq {
namespace {

using testing::AnswerMode;
using testing::Narrow;
using testing::Pattern;
using testing::TransferWorld;

constexpr const char16_t* kUrl = u"http://dl.example.test/f.bin";

TEST(TransferRequest, AsksTheClientForWhatTheServerMustSee) {
  TransferWorld world;
  world.platform.internet.AddResource(TransferWorld::kHost, 8443, u"/get.php?id=4", "body");
  world.connectTimeout = 7000;
  ASSERT_EQ(world.Run(u"https://dl.example.test:8443/get.php?id=4", TransferWorld::kTarget, false,
                      u"X-Test: 1\r\n"),
            0u);
  const fake::FakeInternet& client = world.platform.internet;
  EXPECT_EQ(Narrow(client.openAgent), "Quillon");
  EXPECT_EQ(client.openAccessType, win::kInternetOpenTypePreconfig);
  EXPECT_EQ(client.openProxy, u"");
  EXPECT_EQ(client.openFlags, win::kInternetFlagAsync);
  EXPECT_EQ(client.rootOptions.at(win::kInternetOptionConnectTimeout), 7000u);
  ASSERT_EQ(client.requests.size(), 1u);
  const fake::SentRequest& sent = client.requests[0];
  EXPECT_EQ(Narrow(sent.verb + u" " + sent.object + u" " + sent.version),
            "GET /get.php?id=4 HTTP/1.0");
  EXPECT_EQ(sent.flags, 0x84E0C000u);
  EXPECT_EQ(Narrow(sent.headers), "X-Test: 1\r\n");
}

TEST(TransferRequest, PlainHttpFlagsRangeBeforeExtraHeadersAndProxy) {
  TransferWorld world;
  world.File();
  world.PartFile(5);
  world.proxy = u"proxy.test:3128";
  ASSERT_EQ(world.Run(kUrl, TransferWorld::kTarget, true, u"X-Test: 1\r\n"), 0u);
  const fake::FakeInternet& client = world.platform.internet;
  EXPECT_EQ(client.openAccessType, win::kInternetOpenTypeProxy);
  EXPECT_EQ(Narrow(client.openProxy), "proxy.test:3128");
  EXPECT_EQ(client.rootOptions.count(win::kInternetOptionConnectTimeout), 0u);
  ASSERT_EQ(client.requests.size(), 1u);
  EXPECT_EQ(client.requests[0].flags, 0x8460C000u);
  EXPECT_EQ(Narrow(client.requests[0].headers), "Range: bytes=5-\r\nX-Test: 1\r\n");
}

TEST(TransferRequest, WithoutResumeThePartFileStartsAgain) {
  TransferWorld world;
  world.File();
  world.PartFile(1000);
  ASSERT_EQ(world.Run(kUrl, TransferWorld::kTarget, false), 0u);
  EXPECT_EQ(world.Requests(), std::vector<std::string>{"GET /f.bin"});
  EXPECT_EQ(world.observer.events,
            (std::vector<std::string>{"begin 300000", "at 0", "+300000", "end"}));
}

// A part file of 4 GiB + 1,000 bytes (sparse: its first 4 GiB are a hole no test holds) is
// continued at its real end by HTTP, by FTP sized on the open file, and by FTP sized by its
// listing; ExactSize names the low 32 bits of the size and lets the whole file come.
TEST(TransferPast4GiB, APartFileIsContinuedAtItsRealEnd) {
  constexpr uint64_t k4GiB = uint64_t{1} << 32;
  constexpr uint64_t kSize = k4GiB + TransferWorld::kSize;
  const struct {
    const char* name;
    const char16_t* url;
    bool listingOnly;
    std::vector<std::string> asked;
  } cases[] = {
      {"http", kUrl, false, {"GET /f.bin | Range: bytes=4294968296-"}},
      {"ftp", u"ftp://dl.example.test/f.bin", false, {"TYPE I", "REST 4294968296", "RETR /f.bin"}},
      {"ftp listing",
       u"ftp://dl.example.test/f.bin",
       true,
       {"LIST /f.bin", "TYPE I", "REST 4294968296", "RETR /f.bin"}},
  };
  for (const auto& c : cases) {
    TransferWorld world;
    const std::string tail = Pattern(TransferWorld::kSize, 7);
    fake::HttpResource& http = world.File();
    http.bytes = tail;
    http.hole = k4GiB;
    fake::FakeFtpServer& ftpServer = world.FtpFile();
    ftpServer.files[u"/f.bin"] = tail;
    ftpServer.holes[u"/f.bin"] = k4GiB;
    world.platform.internet.ftpGetFileSizeIsStub = c.listingOnly;
    world.platform.files.AddSparseFile(TransferWorld::kPart, k4GiB, tail.substr(0, 1000));
    world.exactSize = static_cast<uint32_t>(kSize);
    ASSERT_EQ(world.Run(c.url), 0u) << c.name;
    const bool ftp = c.url != kUrl;
    EXPECT_EQ(ftp ? world.FtpCommands() : world.Requests(), c.asked) << c.name;
    EXPECT_EQ(world.observer.events, (std::vector<std::string>{"begin " + std::to_string(kSize),
                                                               "at 4294968296", "+299000", "end"}))
        << c.name;
    fake::FakeFiles& files = world.platform.files;
    EXPECT_EQ(files.HoleOf(TransferWorld::kTarget), k4GiB) << c.name;
    EXPECT_TRUE(files.Contents(TransferWorld::kTarget) == tail) << c.name << ": the tail differs";
  }
}

TEST(TransferRequest, ReadsNeverAskForMoreThanTheBufferOrWhatIsAvailable) {
  TransferWorld world;
  world.File();
  world.platform.internet.chunkSize = 200000;
  ASSERT_EQ(world.Run(kUrl), 0u);
  EXPECT_EQ(world.platform.internet.largestRead, 51200u);
  EXPECT_FALSE(world.platform.internet.readBeyondAvailable);
  EXPECT_EQ(world.platform.files.Contents(TransferWorld::kTarget), Pattern(TransferWorld::kSize));
}

// Connect attempts in clock time: the first at once, each further one 10 s after the failure
// (and the few milliseconds the failed request takes to close).
::testing::AssertionResult TenSecondsApart(const std::vector<uint64_t>& times, size_t count) {
  if (times.size() != count) {
    return ::testing::AssertionFailure() << times.size() << " attempts, not " << count;
  }
  for (size_t i = 1; i < times.size(); ++i) {
    const uint64_t gap = times[i] - times[i - 1];
    if (gap < 10000 || gap > 10050) {
      return ::testing::AssertionFailure() << "attempt " << i << " after " << gap << " ms";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TransferRetries, SevenAttemptsTenSecondsApartByDefault) {
  for (uint32_t error : {win::kErrorInternetCannotConnect, win::kErrorInternetNameNotResolved}) {
    TransferWorld world;
    if (error == win::kErrorInternetNameNotResolved) {
      world.platform.internet.unresolvableHosts.insert(TransferWorld::kHost);
    }
    EXPECT_EQ(world.Run(kUrl), error);
    EXPECT_TRUE(TenSecondsApart(world.platform.internet.connectTimes, 7));
    EXPECT_EQ(world.lastSystemError, error);
  }
}

TEST(TransferRetries, RetryCountSetsFurtherAttemptsAndANegativeOneIsIgnored) {
  const struct {
    int32_t set;
    int attempts;
  } cases[] = {{0, 1}, {2, 3}, {-1, 7}};
  for (const auto& c : cases) {
    TransferWorld world;
    world.retryCount = c.set;
    EXPECT_EQ(world.Run(kUrl), win::kErrorInternetCannotConnect);
    EXPECT_TRUE(TenSecondsApart(world.platform.internet.connectTimes, c.attempts)) << c.set;
  }
}

TEST(TransferRetries, OtherFailuresAreNotRetried) {
  TransferWorld world;
  fake::HttpReply refused;
  refused.sendError = win::kErrorInternetConnectionReset;
  world.File().replies.push_back(refused);
  EXPECT_EQ(world.Run(kUrl), win::kErrorInternetConnectionReset);
  EXPECT_EQ(world.platform.internet.connectTimes.size(), 1u);
}

TEST(TransferRetries, AConnectionThatComesBackIsUsed) {
  TransferWorld world;
  fake::HttpReply refused;
  refused.sendError = win::kErrorInternetCannotConnect;
  fake::HttpResource& file = world.File();
  file.replies = {refused, refused};
  EXPECT_EQ(world.Run(kUrl), 0u);
  EXPECT_TRUE(TenSecondsApart(world.platform.internet.connectTimes, 3));
  EXPECT_EQ(world.lastSystemError, 0u);
}

TEST(TransferCancel, DuringThePauseEndsTheOpenWithinATick) {
  TransferWorld world;
  world.observer.cancelAt = 25050;
  EXPECT_EQ(world.Run(kUrl), TransferCancelled);
  EXPECT_TRUE(world.observer.events.empty());
  EXPECT_TRUE(TenSecondsApart(world.platform.internet.connectTimes, 3));
  EXPECT_GE(world.observer.cancelSeenAt, 25050u);
  EXPECT_LE(world.observer.cancelSeenAt, 25050u + 100);
}

TEST(TransferCancel, WhileACallIsOutstandingIsNoticedWithinTenMilliseconds) {
  TransferWorld world(AnswerMode::LaterCountInError);
  world.File();
  world.platform.internet.completionDelay = 1000;
  world.observer.cancelAt = 2500;  // during the send, after connect and open request
  EXPECT_EQ(world.Run(kUrl), TransferCancelled);
  EXPECT_TRUE(world.observer.events.empty());
  EXPECT_LE(world.observer.cancelSeenAt, 2500u + 10);
  EXPECT_EQ(world.platform.internet.OpenHandles(), 0);
}

TEST(TransferBounds, ASilentServerEndsAfterThirtySecondsAndACancelComesFirst) {
  const struct {
    uint64_t cancelAt;
    uint32_t result;
    uint64_t endsBy;  // clock time
  } cases[] = {
      {UINT64_MAX, 12002, 30000 + 1100},  // the bound, then the close waits
      {5000, TransferCancelled, 5000 + 10 + 1100},
  };
  for (const auto& c : cases) {
    TransferWorld world(AnswerMode::LaterCountInError);
    fake::HttpReply silent;
    silent.silent = true;
    world.File().replies.push_back(silent);
    world.observer.cancelAt = c.cancelAt;
    EXPECT_EQ(world.Run(kUrl), c.result);
    const uint64_t now = world.platform.sync.clock.Now();
    EXPECT_GE(now, std::min<uint64_t>(c.cancelAt, 30000));
    EXPECT_LE(now, c.endsBy);
    EXPECT_EQ(world.platform.internet.OpenHandles(), 0);
  }
}

TEST(TransferCancel, WhileReadingLeavesThePartFileAndEndsWithTheCode) {
  TransferWorld world(AnswerMode::LaterCountInError);
  world.File();
  world.platform.internet.completionDelay = 100;
  world.observer.cancelAfterBytes = 100000;
  world.observer.stuckAfter = UINT64_MAX;
  // The byte count is checked after each write; the next poll of a pending call sees it too.
  EXPECT_EQ(world.Run(kUrl), TransferCancelled);
  EXPECT_FALSE(world.platform.files.Exists(TransferWorld::kTarget));
  const std::string part = world.platform.files.Contents(TransferWorld::kPart);
  EXPECT_GE(part.size(), 100000u);
  EXPECT_LT(part.size(), TransferWorld::kSize);
  EXPECT_EQ(part, Pattern(part.size()));
  EXPECT_EQ(world.observer.events.back().substr(0, 1), "+");
  EXPECT_EQ(world.lastSystemError, 0u);
}

// Cancels as soon as the transfer has begun.
class CancelOnBegin final : public TransferObserver {
 public:
  std::vector<std::string> events;
  void OnTransferBegin(uint64_t, TextView) override { begun_ = true; }
  void OnTransferEnd(bool) override { events.push_back("end"); }
  void OnBytesReceived(uint64_t) override { events.push_back("bytes"); }
  bool IsCancelled() override { return begun_; }
  bool IsPaused() override { return false; }
  void OnTransferError(uint32_t, uint32_t) override { events.push_back("error"); }

 private:
  bool begun_ = false;
};

TEST(TransferCancel, RightAfterTheBeginEndsCancelledBeforeThePartFile) {
  fake::FakePlatform platform;
  platform.files.AddFolder(u"C:\\dl");
  platform.internet.AddResource(TransferWorld::kHost, 80, u"/f.bin", Pattern(1000));
  CancelOnBegin observer;
  InternetTransfer transfer(platform.Get(), &observer, u"C:\\dl", nullptr);
  ASSERT_EQ(transfer.Start(kUrl, u"C:\\dl\\sub\\f.bin", 0, true, u"", false), 0u);
  EXPECT_EQ(transfer.Wait(), TransferCancelled);
  EXPECT_EQ(transfer.GetLastSystemError(), 0u);
  EXPECT_TRUE(observer.events.empty());
  EXPECT_FALSE(platform.files.Exists(u"C:\\dl\\sub"));
  EXPECT_EQ(platform.internet.OpenHandles(), 0);
}

// Makes a link of a folder inside the download folder once the transfer has begun: another
// program that does it while the request is out.
class LinkOnBegin final : public TransferObserver {
 public:
  LinkOnBegin(fake::FakeFiles& files, Text folder) : files_(files), folder_(std::move(folder)) {}
  void OnTransferBegin(uint64_t, TextView) override { files_.SetReparsePoint(folder_); }
  void OnTransferEnd(bool) override {}
  void OnBytesReceived(uint64_t) override {}
  bool IsCancelled() override { return false; }
  bool IsPaused() override { return false; }
  void OnTransferError(uint32_t, uint32_t) override {}

 private:
  fake::FakeFiles& files_;
  Text folder_;
};

TEST(TransferTarget, ALinkMadeInsideTheDownloadFolderDuringTheRequestStopsItBeforeAnyWrite) {
  fake::FakePlatform platform;
  platform.files.AddFolder(u"C:\\dl\\sub");
  platform.internet.AddResource(TransferWorld::kHost, 80, u"/f.bin", Pattern(1000));
  for (const char16_t* target : {u"C:\\dl\\sub\\f.bin", u"C:\\dl\\sub\\deeper\\f.bin"}) {
    LinkOnBegin observer(platform.files, u"C:\\dl\\sub");
    InternetTransfer transfer(platform.Get(), &observer, u"C:\\dl", nullptr);
    ASSERT_EQ(transfer.Start(kUrl, target, 0, true, u"", false), 0u);
    EXPECT_NE(transfer.Wait(), 0u) << Narrow(target);
    EXPECT_EQ(transfer.GetLastSystemError(), win::kErrorBadPathname) << Narrow(target);
    EXPECT_TRUE(platform.files.calls.empty()) << "nothing written: " << Narrow(target);
    EXPECT_FALSE(platform.files.Exists(u"C:\\dl\\sub\\deeper")) << Narrow(target);
    EXPECT_EQ(platform.internet.OpenHandles(), 0);
  }
}

// The client fills the room of an FTP listing when the listing arrives, even after a cancel:
// the room stays until then, and the search handle that comes late is closed as it arrives.
// When the listing comes within the wait the connection's close allows, nothing is left open;
// when it comes later, the room is kept for it. Run under the address sanitizer, a room freed
// too early shows as a write after free.
TEST(TransferCancel, DuringAnFtpListingKeepsItsRoomUntilTheListingCame) {
  const struct {
    uint32_t delay;  // of every completion
    uint64_t cancelAt;
    bool lateHandleClosed;
  } cases[] = {{500, 700, true}, {5000, 5500, false}};
  for (const auto& c : cases) {
    TransferWorld world(AnswerMode::LaterCountInError);
    world.FtpFile();
    world.platform.internet.ftpGetFileSizeIsStub = true;  // the size comes from the listing
    world.platform.internet.completionDelay = c.delay;
    world.observer.cancelAt = c.cancelAt;  // the connect is done, the listing outstanding
    EXPECT_EQ(world.Run(u"ftp://dl.example.test/f.bin"), TransferCancelled);
    EXPECT_EQ(world.FtpCommands(), (std::vector<std::string>{"LIST /f.bin"}));
    // The client's own threads go on after the transfer ended.
    world.platform.sync.clock.Pass(3 * c.delay, [] { return false; });
    EXPECT_EQ(world.platform.internet.OpenHandles(), 0) << c.delay;
    if (c.lateHandleClosed) {
      EXPECT_EQ(world.platform.internet.closedWithParent, 0) << c.delay;
    }
    EXPECT_FALSE(world.platform.files.Exists(TransferWorld::kPart));
  }
}

// A query that never answers is given up on by its bound; the reconnect's calls then run while
// the cancelled completion of that query is still to come, later than the close waits for it.
// It must land where it belongs, never in the reconnect's own calls.
TEST(TransferGenerations, ALateCompletionIsNeverTakenForTheNextCall) {
  for (AnswerMode mode : {AnswerMode::LaterCountInError, AnswerMode::LaterCountInNumber}) {
    TransferWorld world(mode);
    fake::HttpReply stalls;
    stalls.stallAt = 100000;
    world.File().replies.push_back(stalls);
    // The close waits up to 1000 ms for the completion, then up to 1000 ms for the closing.
    world.platform.internet.closeCompletionDelay = 2500;
    EXPECT_EQ(world.Run(kUrl), 0u) << testing::ModeName(mode);
    EXPECT_TRUE(world.platform.files.Contents(TransferWorld::kTarget) ==
                Pattern(TransferWorld::kSize));
    EXPECT_EQ(world.Requests(), (std::vector<std::string>{"GET /f.bin",
                                                          "GET /f.bin | Range: "
                                                          "bytes=100000-"}));
    // The late completion came while the reconnect was still receiving.
    EXPECT_GT(world.platform.sync.clock.Now(), 30000u + 2500);
  }
}

// What the client writes when a call given up on completes after the transfer has ended (the
// count of a query, the buffer and count of a read) lands in memory that is still there. Run
// under the address sanitizer, memory freed too early shows as a write after free.
TEST(TransferGenerations, WhatALateCompletionWritesStaysAlive) {
  const struct {
    const char* name;
    bool stallQuery;  // else a read that takes a minute
    uint64_t cancelAt;
    uint32_t result;
  } cases[] = {
      {"query, cancel", true, 1000, TransferCancelled},
      {"read, cancel", false, 1000, TransferCancelled},
      {"read, bound", false, UINT64_MAX, 12002},
  };
  for (const auto& c : cases) {
    TransferWorld world(AnswerMode::LaterCountInNumber);
    fake::HttpReply reply;
    if (c.stallQuery) reply.stallAt = 0;
    world.File().replies.push_back(reply);
    if (!c.stallQuery) world.platform.internet.delayOf["read"] = 60000;
    world.platform.internet.closeCompletionDelay = 5000;
    world.observer.cancelAt = c.cancelAt;
    world.observer.stuckAfter = UINT64_MAX;
    EXPECT_EQ(world.Run(kUrl), c.result) << c.name;
    world.platform.sync.clock.Pass(10000, [] { return false; });
    EXPECT_EQ(world.platform.internet.OpenHandles(), 0) << c.name;
    EXPECT_FALSE(world.platform.files.Exists(TransferWorld::kTarget)) << c.name;
  }
}

// A listing that has not come within its bound is still outstanding on the connection: nothing
// else is sent there, and the open fails.
TEST(TransferBounds, AnFtpListingThatTimesOutEndsTheOpen) {
  TransferWorld world(AnswerMode::LaterCountInError);
  world.FtpFile();
  world.platform.internet.ftpGetFileSizeIsStub = true;  // the size comes from the listing
  world.platform.internet.delayOf["ftp find"] = 40000;
  EXPECT_EQ(world.Run(u"ftp://dl.example.test/f.bin"), 12002u);
  EXPECT_EQ(world.FtpCommands(), (std::vector<std::string>{"LIST /f.bin"}));
  EXPECT_EQ(world.observer.events, (std::vector<std::string>{"error 12002"}));
  EXPECT_FALSE(world.platform.files.Exists(TransferWorld::kPart));
  world.platform.sync.clock.Pass(60000, [] { return false; });
  EXPECT_EQ(world.platform.internet.OpenHandles(), 0);
}

// A server that trickles never trips the bound on one call, yet is given up on: fewer than 6,000
// bytes in a minute of the time the transfer was meant to move fail with 12002, the part file
// kept. A slow link above that floor completes, and time paused does not count.
TEST(TransferBounds, ATransferBelowTheSpeedFloorFails) {
  const struct {
    const char* name;
    uint32_t chunk;       // bytes a query reports
    uint32_t queryDelay;  // ms
    uint64_t pausedUntil;
    uint32_t result;
    uint64_t endsAfter, endsBy;
  } cases[] = {
      {"a byte every 20 s", 1, 20000, 0, 12002, 60000, 90000},
      {"paused ten minutes", 1, 20000, 600000, 12002, 660000, 690000},
      {"200 bytes a second", 100, 500, 0, 0, 0, UINT64_MAX},
  };
  for (const auto& c : cases) {
    TransferWorld world(AnswerMode::LaterCountInError);
    world.platform.internet.AddResource(TransferWorld::kHost, 80, u"/f.bin", Pattern(30000));
    world.platform.internet.chunkSize = c.chunk;
    world.platform.internet.delayOf["query"] = c.queryDelay;
    world.observer.pausedUntil = c.pausedUntil;
    world.observer.stuckAfter = UINT64_MAX;
    EXPECT_EQ(world.Run(kUrl), c.result) << c.name;
    const uint64_t now = world.platform.sync.clock.Now();
    EXPECT_GE(now, c.endsAfter) << c.name;
    EXPECT_LE(now, c.endsBy) << c.name;
    if (c.result == 0) {
      EXPECT_TRUE(world.platform.files.Contents(TransferWorld::kTarget) == Pattern(30000));
    } else {
      EXPECT_EQ(world.observer.events.back(), "error 12002") << c.name;
      EXPECT_EQ(world.lastSystemError, 12002u) << c.name;
      const std::string part = world.platform.files.Contents(TransferWorld::kPart);
      EXPECT_FALSE(part.empty()) << c.name;
      EXPECT_TRUE(part == Pattern(part.size())) << c.name;
    }
  }
}

// A body that nothing bounds (no length, no ExactSize) stops with 112 before the disk is left
// with less than 100 MiB; a body of a known size may take the disk below that.
TEST(TransferBounds, ABodyWithoutABoundStopsBeforeTheDiskMargin) {
  constexpr uint64_t kMargin = uint64_t{100} * 1024 * 1024;
  const struct {
    const char* name;
    bool withLength;
    uint32_t exactSize;
    uint32_t result;
  } cases[] = {
      {"no length, no ExactSize", false, 0, 112},
      {"a length", true, 0, 0},
      {"ExactSize", false, TransferWorld::kSize, 0},
  };
  for (const auto& c : cases) {
    TransferWorld world;
    fake::HttpReply reply;
    reply.sendContentLength = c.withLength;
    world.File().replies.push_back(reply);
    world.exactSize = c.exactSize;
    world.platform.files.freeBytes = kMargin + 100000;
    EXPECT_EQ(world.Run(kUrl), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_TRUE(world.platform.files.Contents(TransferWorld::kTarget) ==
                  Pattern(TransferWorld::kSize))
          << c.name;
      continue;
    }
    EXPECT_GE(world.platform.files.freeBytes, kMargin) << c.name;
    EXPECT_EQ(world.observer.events.back(), "error 112") << c.name;
    EXPECT_EQ(world.lastSystemError, 112u);
    const std::string part = world.platform.files.Contents(TransferWorld::kPart);
    EXPECT_GT(part.size(), 50000u);
    EXPECT_TRUE(part == Pattern(part.size()));
    EXPECT_FALSE(world.platform.files.Exists(TransferWorld::kTarget));
  }
}

// Time paused counts in no bound: a server that says nothing while the user has paused for two
// minutes costs the bound after the pause ends, and an answer that comes during the pause, later
// than the bound, is taken.
TEST(TransferPause, PausedTimeCountsInNoBound) {
  const struct {
    const char* name;
    const char* slowCall;  // empty: the send never answers
    const char16_t* url;
    uint32_t result;
    uint64_t endsAfter;
  } cases[] = {
      {"silent send", "", kUrl, 12002, 120000 + 30000 - 100},  // within a poll
      {"connect", "connect", kUrl, 0, 0},
      {"answer", "send", kUrl, 0, 0},
      {"ftp open", "ftp open", u"ftp://dl.example.test/f.bin", 0, 0},
  };
  for (const auto& c : cases) {
    TransferWorld world(AnswerMode::LaterCountInError);
    fake::HttpReply reply;
    reply.silent = *c.slowCall == 0;
    world.File().replies.push_back(reply);
    world.FtpFile();
    if (*c.slowCall != 0) world.platform.internet.delayOf[c.slowCall] = 100000;
    world.observer.pausedUntil = 120000;
    EXPECT_EQ(world.Run(c.url), c.result) << c.name;
    EXPECT_GE(world.platform.sync.clock.Now(), c.endsAfter) << c.name;
    if (c.result == 0) {
      EXPECT_TRUE(world.platform.files.Contents(TransferWorld::kTarget) ==
                  Pattern(TransferWorld::kSize))
          << c.name;
    }
  }
}

// A hold lasts while the observer pauses and the last call has not completed: after a read
// that completed at once the transfer waits for the pause to end.
TEST(TransferPause, HoldsAfterAWriteUntilResumed) {
  TransferWorld world;
  world.File();
  world.observer.pausedUntil = 5000;
  EXPECT_EQ(world.Run(kUrl), 0u);
  EXPECT_GE(world.platform.sync.clock.Now(), 5000u);
  EXPECT_EQ(world.platform.files.Contents(TransferWorld::kTarget), Pattern(TransferWorld::kSize));
}

TEST(TransferPause, ACancelEndsTheHold) {
  TransferWorld world;
  world.File();
  world.observer.pausedUntil = UINT64_MAX;
  world.observer.cancelAt = 3000;
  EXPECT_EQ(world.Run(kUrl), TransferCancelled);  // right after a write
  EXPECT_LE(world.observer.cancelSeenAt, 3000u + 10);
  EXPECT_FALSE(world.platform.files.Exists(TransferWorld::kTarget));
  EXPECT_TRUE(world.platform.files.Exists(TransferWorld::kPart));
}

TEST(TransferCredentials, ARememberedPairIsTriedFirstAndOnlyOnce) {
  TransferWorld world;
  fake::HttpResource& file = world.File();
  file.user = u"u";
  file.password = u"p";
  world.credentials.remembered = {{u"old", u"stale"}};
  world.credentials.typed = {{u"u", u"p"}};
  EXPECT_EQ(world.Run(kUrl), 0u);
  EXPECT_EQ(world.Requests(), (std::vector<std::string>{"GET /f.bin", "GET /f.bin | auth old:stale",
                                                        "GET /f.bin | auth u:p"}));
  EXPECT_EQ(world.credentials.rememberedAsked.size(), 1u);
  EXPECT_EQ(world.credentials.asked.size(), 1u);
  EXPECT_EQ(world.credentials.applied, 2);
}

TEST(TransferCredentials, ARejectedPairNeverMakesTheOpenRepeatWithoutEnd) {
  TransferWorld world;
  fake::HttpResource& file = world.File();
  file.user = u"u";
  file.password = u"p";
  world.credentials.remembered = {{u"x", u"y"}};
  world.credentials.typed = {{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}, {u"g", u"h"}};
  EXPECT_EQ(world.Run(kUrl), TransferAuthFailed);
  EXPECT_EQ(world.Requests(),
            (std::vector<std::string>{"GET /f.bin", "GET /f.bin | auth x:y",
                                      "GET /f.bin | auth a:b", "GET /f.bin | auth c:d"}));
  EXPECT_EQ(world.credentials.asked.size(), 2u);
  EXPECT_EQ(world.observer.events, std::vector<std::string>{"error 0xe0000012"});
}

// Also when the client cannot say where the request is: the hop's own URL tells, never the
// origin's.
TEST(TransferCredentials, TheScopeIsTheServerTheRequestReachedAfterARedirect) {
  for (const bool clientTellsUrl : {true, false}) {
    TransferWorld world;
    fake::HttpReply moved;
    moved.redirectTo = u"http://other.example.test:8080/f.bin";
    world.File().replies.push_back(moved);
    fake::HttpResource& there =
        world.platform.internet.AddResource(u"other.example.test", 8080, u"/f.bin", Pattern(10));
    there.user = u"u";
    there.password = u"p";
    there.authenticateHeader = u"Basic realm=\"Downloads\"";
    world.credentials.typed = {{u"u", u"p"}};
    world.platform.internet.queryUrlFails = !clientTellsUrl;
    EXPECT_EQ(world.Run(kUrl), 0u);
    ASSERT_EQ(world.credentials.asked.size(), 1u);
    const CredentialsScope& scope = world.credentials.asked[0];
    EXPECT_EQ(Narrow(scope.host), "other.example.test") << clientTellsUrl;
    EXPECT_EQ(scope.port, 8080) << clientTellsUrl;
    EXPECT_EQ(Narrow(scope.realm), "Downloads");
    EXPECT_FALSE(scope.proxy);
    EXPECT_EQ(world.credentials.asks[0], "http://other.example.test:8080/f.bin") << clientTellsUrl;
    EXPECT_EQ(world.credentials.rememberedAsked.size(), 1u);
    EXPECT_EQ(Narrow(world.credentials.rememberedAsked[0].host), "other.example.test");
  }
}

// The user name and password of a URL reach the server percent-decoded, so that "@", ":" and "/"
// can be given; escapes that are not two hexadecimal digits or no UTF-8 are left as written.
TEST(TransferCredentials, AUrlsUserNameAndPasswordArePercentDecoded) {
  const struct {
    const char16_t* url;
    const char16_t* user;
    const char16_t* password;
  } cases[] = {
      {u"http://alice:p%40ss@dl.example.test/f.bin", u"alice", u"p@ss"},
      {u"http://a%3Ab:%2F%3a%25@dl.example.test/f.bin", u"a:b", u"/:%"},
      {u"http://j%C3%B6rg:%E2%82%AC@dl.example.test/f.bin", u"j\u00f6rg", u"\u20ac"},
      {u"http://bob:100%@dl.example.test/f.bin", u"bob", u"100%"},
      {u"http://bob:%zz@dl.example.test/f.bin", u"bob", u"%zz"},
      {u"http://bob:%C3@dl.example.test/f.bin", u"bob", u"%C3"},
  };
  for (const auto& c : cases) {
    TransferWorld world;
    fake::HttpResource& file = world.File();
    file.user = c.user;
    file.password = c.password;
    EXPECT_EQ(world.Run(c.url), 0u) << Narrow(c.url);
    EXPECT_EQ(world.Requests().back(),
              "GET /f.bin | auth " + Narrow(Text(c.user) + u":" + c.password))
        << Narrow(c.url);
  }
}

TEST(TransferCredentials, AProxyIsItsOwnScope) {
  TransferWorld world;
  world.File();
  world.proxy = u"proxy.test:3128";
  world.platform.internet.proxyUser = u"pu";
  world.platform.internet.proxyPassword = u"pp";
  world.credentials.typed = {{u"pu", u"pp"}};
  EXPECT_EQ(world.Run(kUrl), 0u);
  ASSERT_EQ(world.credentials.asked.size(), 1u);
  const CredentialsScope& scope = world.credentials.asked[0];
  EXPECT_TRUE(scope.proxy);
  EXPECT_EQ(Narrow(scope.host), "proxy.test:3128");
  EXPECT_EQ(scope.port, 0);
  EXPECT_EQ(Narrow(scope.realm), "Proxy");
}

TEST(TransferCredentials, AnFtpLoginAsksForTheFtpServerAndConnectsWithTheAnswer) {
  TransferWorld world;
  fake::FakeFtpServer& server = world.FtpFile();
  server.user = u"u";
  server.password = u"p";
  world.credentials.typed = {{u"u", u"p"}};
  EXPECT_EQ(world.Run(u"ftp://anonymous@dl.example.test/f.bin"), 0u);
  ASSERT_EQ(world.credentials.asked.size(), 1u);
  const CredentialsScope& scope = world.credentials.asked[0];
  EXPECT_EQ(Narrow(scope.host), "dl.example.test");
  EXPECT_EQ(scope.port, 21);
  EXPECT_EQ(Narrow(scope.realm), "FTP Server");
  EXPECT_FALSE(scope.proxy);
  const fake::FakeInternet& client = world.platform.internet;
  EXPECT_EQ(Narrow(client.rootTextOptions.at(win::kInternetOptionUsername)), "u");
  EXPECT_EQ(Narrow(client.rootTextOptions.at(win::kInternetOptionPassword)), "p");
  EXPECT_EQ(client.connectTimes.size(), 2u);
  EXPECT_EQ(world.credentials.begins, 2);  // the open, and the FTP open
}

TEST(TransferCertificate, TheDialogGetsTheErrorAndTheFlagsOfTheClient) {
  TransferWorld world;
  world.File(443);
  world.platform.internet.HttpServer(TransferWorld::kHost, 443).certificateError = 12038;
  world.owner = 0x1234;
  EXPECT_EQ(world.Run(u"https://dl.example.test/f.bin"), 12038u);
  ASSERT_EQ(world.platform.internet.errorDialogs.size(), 1u);
  const fake::ErrorDialogCall& call = world.platform.internet.errorDialogs[0];
  EXPECT_EQ(call.owner, 0x1234u);
  EXPECT_EQ(call.error, 12038u);
  EXPECT_EQ(call.flags, 7u);
  EXPECT_EQ(world.lastSystemError, 12038u);
}

fake::HttpReply NotFound() {
  fake::HttpReply reply;
  reply.status = 404;
  return reply;
}

TEST(TransferCertificate, AcceptingAnErrorThatStaysAsksABoundedNumberOfTimes) {
  TransferWorld world;
  world.File(443);
  fake::FakeHttpServer& server = world.platform.internet.HttpServer(TransferWorld::kHost, 443);
  server.certificateError = 12045;
  server.certificateErrorPersists = true;
  world.platform.internet.errorDialogAnswer = 0;
  EXPECT_EQ(world.Run(u"https://dl.example.test/f.bin"), 12045u);
  EXPECT_EQ(world.platform.internet.errorDialogs.size(), 4u);
  EXPECT_EQ(world.Requests().size(), 5u);
}

TEST(TransferLastSystemError, IsTheLastErrorReadNotTheResult) {
  const struct {
    const char* name;
    std::function<void(TransferWorld&)> script;
    uint32_t result;
    uint32_t lastSystemError;
  } cases[] = {
      {"completed", [](TransferWorld& w) { w.File(); }, 0, 0},
      {"not found", [](TransferWorld& w) { w.File().replies.push_back(NotFound()); },
       TransferNotFound, 0},
      {"declined", [](TransferWorld& w) { w.File().user = u"u"; }, TransferAuthFailed, 0},
      {"disk full",
       [](TransferWorld& w) {
         w.File();
         w.platform.files.freeBytes = 10;
       },
       112, 112},
      {"reconnect refused",
       [](TransferWorld& w) {
         fake::HttpReply cut;
         cut.cutAt = 100;
         cut.cutError = 12030;
         fake::HttpReply whole;
         whole.ignoreRange = true;
         w.File().replies = {cut, whole};
       },
       12002, 12030},
      {"root not opened", [](TransferWorld& w) { w.platform.internet.failOpen = 8; }, 8, 8},
      {"no target", [](TransferWorld& w) { w.downloadFolder.clear(); }, TransferNoTarget, 0},
  };
  for (const auto& c : cases) {
    TransferWorld world;
    c.script(world);
    const bool noTarget = world.downloadFolder.empty();
    EXPECT_EQ(world.Run(kUrl, noTarget ? u"" : TransferWorld::kTarget), c.result) << c.name;
    EXPECT_EQ(world.lastSystemError, c.lastSystemError) << c.name;
  }
}

TEST(TransferFailures, RootNotOpenedReportsNothing) {
  TransferWorld world;
  world.platform.internet.failOpen = 8;
  EXPECT_EQ(world.Run(kUrl), 8u);
  EXPECT_TRUE(world.observer.events.empty());
}

TEST(TransferFailures, NoTargetPathIsReported) {
  TransferWorld world;
  world.File();
  world.downloadFolder.clear();
  EXPECT_EQ(world.Run(kUrl, u""), TransferNoTarget);
  EXPECT_EQ(world.observer.events, std::vector<std::string>{"error 0xe0000005"});
  EXPECT_TRUE(world.Requests().empty());
}

TEST(TransferFailures, ATargetWithoutAFileNameFailsBeforeTheRequest) {
  TransferWorld world;
  world.File();
  EXPECT_EQ(world.Run(kUrl, u"C:\\dl\\"), win::kErrorInvalidName);
  EXPECT_EQ(world.lastSystemError, win::kErrorInvalidName);
  EXPECT_EQ(world.observer.events, std::vector<std::string>{"error 123"});
  EXPECT_TRUE(world.Requests().empty());
  EXPECT_FALSE(world.platform.files.Exists(u"C:\\dl\\.part"));
}

TEST(TransferFailures, FoldersOfThePartFileThatCannotBeMadeAreReported) {
  TransferWorld world;
  world.File();
  world.platform.files.FailCreateDirectory(u"C:\\dl\\sub", 5);
  EXPECT_EQ(world.Run(kUrl, u"C:\\dl\\sub\\f.bin"), 5u);
  EXPECT_EQ(world.observer.events, (std::vector<std::string>{"begin 300000", "error 5"}));
  EXPECT_EQ(world.platform.internet.OpenHandles(), 0);
}

TEST(TransferTarget, ARelativeNameGoesToTheDownloadFolderAndFoldersAreMade) {
  TransferWorld world;
  world.File();
  ASSERT_EQ(world.Run(kUrl, u"sub\\f.bin"), 0u);
  EXPECT_EQ(world.observer.beginTarget, "C:\\dl\\sub\\f.bin");
  EXPECT_EQ(world.platform.files.Contents(u"C:\\dl\\sub\\f.bin"), Pattern(TransferWorld::kSize));
}

TEST(TransferTarget, AUncPathIsNotPutBehindTheDownloadFolder) {
  TransferWorld world;
  world.File();
  world.platform.files.AddFolder(u"\\\\server\\share");
  world.downloadFolder = u"\\\\server\\share\\dl";
  ASSERT_EQ(world.Run(kUrl, u"\\\\server\\share\\dl\\f.bin"), 0u);
  EXPECT_EQ(world.observer.beginTarget, "\\\\server\\share\\dl\\f.bin");
  EXPECT_EQ(world.platform.files.Contents(u"\\\\server\\share\\dl\\f.bin"),
            Pattern(TransferWorld::kSize));
}

TEST(TransferLastModified, IsReadOnlyWhenAskedFor) {
  const SystemTime time{2024, 3, 2, 5, 10, 20, 30, 0};
  for (bool wanted : {false, true}) {
    TransferWorld world;
    world.File().lastModified = time;
    ASSERT_EQ(world.Run(kUrl, TransferWorld::kTarget, true, u"", wanted), 0u);
    EXPECT_EQ(world.lastModified.year, wanted ? 2024 : 0);
    EXPECT_EQ(world.lastModified.minute, wanted ? 20 : 0);
  }
  TransferWorld missing;
  missing.File();
  ASSERT_EQ(missing.Run(kUrl, TransferWorld::kTarget, true, u"", true), 0u);
  EXPECT_EQ(missing.lastModified.year, 0);
}

// Holds the worker in OnTransferBegin until the test lets it go.
class HeldObserver final : public TransferObserver {
 public:
  void OnTransferBegin(uint64_t, TextView) override {
    std::unique_lock<std::mutex> hold(mutex_);
    begun_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return released_; });
  }
  void OnTransferEnd(bool) override {}
  void OnBytesReceived(uint64_t) override {}
  bool IsCancelled() override { return false; }
  bool IsPaused() override { return false; }
  void OnTransferError(uint32_t, uint32_t) override {}
  void AwaitBegin() {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return begun_; });
  }
  void Release() {
    std::lock_guard<std::mutex> hold(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool begun_ = false;
  bool released_ = false;
};

TEST(TransferWorker, RunsOnItsOwnThreadUntilWaitedFor) {
  fake::FakePlatform platform;
  platform.files.AddFolder(u"C:\\dl");
  platform.internet.AddResource(TransferWorld::kHost, 80, u"/f.bin", Pattern(1000));
  HeldObserver observer;
  InternetTransfer transfer(platform.Get(), &observer, u"C:\\dl", nullptr);
  EXPECT_FALSE(transfer.IsRunning());
  EXPECT_EQ(transfer.Wait(), win::kErrorInvalidHandle);
  ASSERT_EQ(transfer.Start(kUrl, u"f.bin", 0, true, u"", false), 0u);
  observer.AwaitBegin();
  EXPECT_TRUE(transfer.IsRunning());
  observer.Release();
  EXPECT_EQ(transfer.Wait(), 0u);
  EXPECT_FALSE(transfer.IsRunning());
  EXPECT_EQ(platform.files.Contents(u"C:\\dl\\f.bin"), Pattern(1000));
}

TEST(TransferWorker, AThreadThatCannotBeMadeIsTheResultOfStart) {
  fake::FakePlatform platform;
  platform.sync.failCreateThread = 8;
  InternetTransfer transfer(platform.Get(), nullptr, u"C:\\dl", nullptr);
  EXPECT_EQ(transfer.Start(kUrl, u"f.bin", 0, true, u"", false), 8u);
  EXPECT_FALSE(transfer.IsRunning());
}

TEST(TransferWorker, WorksWithoutObserverOrProvider) {
  fake::FakePlatform platform;
  platform.files.AddFolder(u"C:\\dl");
  fake::HttpResource& file =
      platform.internet.AddResource(TransferWorld::kHost, 80, u"/f.bin", Pattern(1000));
  InternetTransfer transfer(platform.Get(), nullptr, u"C:\\dl", nullptr);
  ASSERT_EQ(transfer.Start(kUrl, u"f.bin", 0, true, u"", false), 0u);
  EXPECT_EQ(transfer.Wait(), 0u);
  file.user = u"u";
  ASSERT_EQ(transfer.Start(kUrl, u"g.bin", 0, true, u"", false), 0u);
  EXPECT_EQ(transfer.Wait(), TransferAuthFailed);
  EXPECT_EQ(platform.files.Contents(u"C:\\dl\\f.bin"), Pattern(1000));
}

TEST(TransferWorker, EventsThatCannotBeMadeEndTheRun) {
  TransferWorld world;
  world.File();
  world.platform.sync.failCreateEvent = 8;
  EXPECT_EQ(world.Run(kUrl), 8u);
  EXPECT_TRUE(world.observer.events.empty());
}

}  // namespace
}  // namespace prereq
