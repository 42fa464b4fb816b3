/*
 * Turns step counts, byte counts and times into the numbers and texts of a progress display.
 * UnitsPerStep sets the scale that BarRange and BarPosition share, so both must be given the same
 * number of steps. The amount and speed texts build on ByteCountText, and DownloadStatusText joins
 * them into one line. TransferSpeed keeps a ring of timed samples: Begin starts it afresh, Add
 * feeds it, and BytesPerSecond compares the oldest sample with the newest.
 */
#include "ui/download_progress.h"

#include <algorithm>

#include "text/text_format.h"

namespace prereq {
namespace {

constexpr uint32_t kMostUnitsPerStep = 1000;
constexpr uint32_t kLargestRange = 65535;  // PBM_SETRANGE keeps the maximum in 16 bits

// value / 1024^power with one decimal, rounded down so that a text never shows more than is there.
Text OneDecimal(uint64_t value, int power) {
  const int shift = 10 * power;
  const uint64_t whole = value >> shift;
  // 1536 bytes at power 1 leave a remainder of 512, and 5120 >> 10 gives 5, so the text reads 1.5.
  const uint64_t tenth = ((value - (whole << shift)) * 10) >> shift;
  return UnsignedDecimal(whole) + u"." + UnsignedDecimal(tenth);
}

}  // namespace

uint32_t UnitsPerStep(uint64_t steps) {
  if (steps == 0) return kMostUnitsPerStep;
  // For 3 steps 21845 units would fit and the clamp gives 1000; 100 steps get 655; 70000 steps
  // divide to 0, which is raised to 1.
  const uint64_t fitting = kLargestRange / steps;
  return static_cast<uint32_t>(std::clamp<uint64_t>(fitting, 1, kMostUnitsPerStep));
}

uint32_t BarRange(uint64_t steps) {
  // Past 65535 steps a step has one unit and the range is cut at the bar's largest.
  return static_cast<uint32_t>(std::min<uint64_t>(steps * UnitsPerStep(steps), kLargestRange));
}

uint32_t BarPosition(uint64_t steps, uint64_t stepsDone, uint64_t received, uint64_t total) {
  const uint64_t units = UnitsPerStep(steps);
  // stepsDone is capped before the multiplication, which then cannot overflow.
  uint64_t position = std::min<uint64_t>(stepsDone, kLargestRange) * units;
  if (total > 0) {
    // In floating point: bytes times units would overflow past 2^54 bytes.
    const double share =
        static_cast<double>(std::min(received, total)) / static_cast<double>(total);
    position +=
        std::min<uint64_t>(static_cast<uint64_t>(share * static_cast<double>(units)), units);
  }
  return static_cast<uint32_t>(std::min<uint64_t>(position, BarRange(steps)));
}

Text ByteCountText(uint64_t bytes) {
  static constexpr const char16_t* kUnits[] = {u" KB", u" MB", u" GB", u" TB"};
  if (bytes < 1024) return UnsignedDecimal(bytes) + (bytes == 1 ? u" byte" : u" bytes");
  int power = 1;
  uint64_t scaled = bytes / 1024;
  while (scaled >= 1024 && power < 4) {
    scaled /= 1024;
    ++power;
  }
  // Formatted from bytes, since the divisions of scaled have dropped the fraction: 1048575 bytes
  // stay at power 1 and read 1023.9 KB.
  return OneDecimal(bytes, power) + kUnits[power - 1];
}

Text ReceivedText(uint64_t received, uint64_t total) {
  if (total == 0) return ByteCountText(received);
  return ByteCountText(received) + u" of " + ByteCountText(total);
}

Text SpeedText(uint64_t bytesPerSecond) { return ByteCountText(bytesPerSecond) + u"/s"; }

Text TimeLeftText(uint64_t seconds) {
  if (seconds < 60) return UnsignedDecimal(seconds) + u" s left";
  const uint64_t minutes = (seconds + 59) / 60;  // a started minute counts
  if (minutes < 60) return UnsignedDecimal(minutes) + u" min left";
  // 3541 seconds count as 60 minutes and read "1 h left", with no minutes part.
  const uint64_t hours = minutes / 60;
  const uint64_t rest = minutes - hours * 60;
  Text text = UnsignedDecimal(hours) + u" h";
  if (rest != 0) text += u" " + UnsignedDecimal(rest) + u" min";
  return text + u" left";
}

void TransferSpeed::Begin(uint32_t nowMs, uint64_t received) {
  count_ = 0;
  first_ = 0;
  beganMs_ = nowMs;
  Add(nowMs, received);
}

void TransferSpeed::Add(uint32_t nowMs, uint64_t received) {
  // Samples older than the window go, but one stays before it so that the window is covered.
  while (count_ >= 2 && nowMs - samples_[(first_ + 1) % kSamples].ms >= kWindowMs) {
    first_ = (first_ + 1) % kSamples;
    --count_;
  }
  // A full ring gives up its oldest sample, even one still inside the window, so that the new one
  // does not land on a slot in use.
  if (count_ == kSamples) {
    first_ = (first_ + 1) % kSamples;
    --count_;
  }
  samples_[(first_ + count_) % kSamples] = {nowMs, received};
  ++count_;
}

uint64_t TransferSpeed::BytesPerSecond() const {
  if (count_ < 2) return 0;
  const Sample& oldest = samples_[first_];
  const Sample& newest = samples_[(first_ + count_ - 1) % kSamples];
  // The unsigned subtraction keeps the elapsed time right when the 32-bit millisecond counter
  // wraps to 0 during a transfer.
  if (newest.ms - beganMs_ < kSettleMs || newest.received < oldest.received) return 0;
  const uint32_t span = newest.ms - oldest.ms;
  if (span == 0) return 0;
  return (newest.received - oldest.received) * 1000 / span;
}

Text DownloadStatusText(const DownloadLine& line, bool withSpeed) {
  Text text = Text(line.stepText) + u": " + ReceivedText(line.received, line.total);
  if (!withSpeed || line.bytesPerSecond == 0) return text;
  text += u" (" + SpeedText(line.bytesPerSecond);
  if (line.total > line.received) {
    const uint64_t left = line.total - line.received;
    // Rounded up, so that 1500 bytes left at 1000 a second give 2 s and a started second counts.
    text += u", " + TimeLeftText((left + line.bytesPerSecond - 1) / line.bytesPerSecond);
  }
  return text + u")";
}

}  // namespace prereq
