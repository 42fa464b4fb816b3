#include "ui/download_progress.h"

#include <gtest/gtest.h>

#include "text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

TEST(DownloadProgressTest, TheBarSharesItsRangeBetweenStepsAndBytes) {
  struct Case {
    uint64_t steps, stepsDone, received, total;
    uint32_t position, range;
  };
  const Case cases[] = {
      // Six steps of 1000 units; the second step's download half way.
      {6, 2, 0, 0, 2000, 6000},
      {6, 2, 50, 100, 2500, 6000},
      {6, 2, 100, 100, 3000, 6000},
      // Unknown size: the bar stays at the step's start, however much comes.
      {6, 2, 123456, 0, 2000, 6000},
      // More than announced never runs into the next step.
      {6, 2, 150, 100, 3000, 6000},
      // A resume starts where the part file ends: 3 GiB of 4 GiB.
      {6, 1, 3 * kGiB, 4 * kGiB, 1750, 6000},
      // Past 4 GiB and near the top of 64 bits nothing wraps.
      {6, 1, 5 * kGiB, 10 * kGiB, 1500, 6000},
      {6, 1, UINT64_MAX / 2, UINT64_MAX, 1500, 6000},
      // Many steps: fewer units each, the range stays within 16 bits.
      {100, 99, 1, 2, 99 * 655 + 327, 65500},
      {65535, 10, 0, 0, 10, 65535},
      {70000, 69999, 0, 0, 65535, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps, " + std::to_string(c.stepsDone) + " done, " +
                 std::to_string(c.received) + " of " + std::to_string(c.total));
    EXPECT_EQ(BarRange(c.steps), c.range);
    EXPECT_EQ(BarPosition(c.steps, c.stepsDone, c.received, c.total), c.position);
  }
}

TEST(DownloadProgressTest, AmountsReadAsPeopleWriteThem) {
  struct Case {
    uint64_t received, total;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "0 bytes"},
      {1, 0, "1 byte"},
      {1023, 0, "1023 bytes"},
      {1024, 0, "1.0 KB"},
      {12897485, 47815066, "12.3 MB of 45.6 MB"},
      // Rounded down: a nearly complete file does not read as complete.
      {47815065, 47815066, "45.5 MB of 45.6 MB"},
      {5 * kGiB + kGiB / 2, 0, "5.5 GB"},
      {3000, 4 * kGiB + 1000, "2.9 KB of 4.0 GB"},
      {UINT64_MAX, 0, "16777215.9 TB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(ReceivedText(c.received, c.total)), c.text);
  }
  EXPECT_EQ(Narrow(SpeedText(1258292)), "1.2 MB/s");
  EXPECT_EQ(Narrow(TimeLeftText(35)), "35 s left");
  EXPECT_EQ(Narrow(TimeLeftText(61)), "2 min left");
  EXPECT_EQ(Narrow(TimeLeftText(3900)), "1 h 5 min left");
  EXPECT_EQ(Narrow(TimeLeftText(7200)), "2 h left");
}

TEST(DownloadProgressTest, TheStatusLineKeepsItsStepText) {
  DownloadLine line{u"Downloading Runtime", 12897485, 47815066, 0};
  EXPECT_EQ(Narrow(DownloadStatusText(line, true)), "Downloading Runtime: 12.3 MB of 45.6 MB");
  line.bytesPerSecond = 1258292;
  EXPECT_EQ(Narrow(DownloadStatusText(line, true)),
            "Downloading Runtime: 12.3 MB of 45.6 MB (1.2 MB/s, 28 s left)");
  EXPECT_EQ(Narrow(DownloadStatusText(line, false)), "Downloading Runtime: 12.3 MB of 45.6 MB");
  // Without a size there is no time left, only the speed.
  line.total = 0;
  EXPECT_EQ(Narrow(DownloadStatusText(line, true)), "Downloading Runtime: 12.3 MB (1.2 MB/s)");
}

TEST(DownloadProgressTest, TheSpeedShowsOnceItHasSettled) {
  TransferSpeed speed;
  // A resume: a megabyte on disk does not count as speed.
  speed.Begin(1000, 1 << 20);
  for (uint32_t ms = 1100; ms < 1000 + TransferSpeed::kSettleMs; ms += 100) {
    speed.Add(ms, (1 << 20) + (ms - 1000) * 100);  // 100 KB/s
    EXPECT_EQ(speed.BytesPerSecond(), 0u) << "not yet settled at " << ms;
  }
  speed.Add(1000 + TransferSpeed::kSettleMs, (1 << 20) + TransferSpeed::kSettleMs * 100);
  EXPECT_EQ(speed.BytesPerSecond(), 100000u);
  // The speed drops to 10 KB/s: after the window only the new speed counts.
  uint32_t ms = 1000 + TransferSpeed::kSettleMs;
  uint64_t received = (1 << 20) + TransferSpeed::kSettleMs * 100;
  for (int i = 0; i < 60; ++i) {
    ms += 100;
    received += 1000;
    speed.Add(ms, received);
  }
  EXPECT_EQ(speed.BytesPerSecond(), 10000u);
  // The tick count wraps after 49.7 days: differences still hold.
  speed.Begin(UINT32_MAX - 1000, 0);
  speed.Add(UINT32_MAX - 1000 + 4000, 400000);
  EXPECT_EQ(speed.BytesPerSecond(), 100000u);
  // A transfer that starts again from its first byte has no speed until it settles again.
  speed.Begin(0, 0);
  speed.Add(100, 5000);
  EXPECT_EQ(speed.BytesPerSecond(), 0u);
}

}  // namespace
}  // namespace prereq
