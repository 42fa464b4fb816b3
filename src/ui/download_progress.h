// How far a download has got, as the progress window shows it: the bar's units within the
// download's own step, the amount received as text, and a speed and time left once the speed
// has settled.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace prereq {

// The bar holds this many units per step (at most 1000, and never more than its 16-bit range
// allows), so that the bytes of a download move it within the download's step.
uint32_t UnitsPerStep(uint64_t steps);
// The bar's maximum for that many steps: steps x units, at most 65535.
uint32_t BarRange(uint64_t steps);
// The bar's position after stepsDone steps, with received of total bytes of the current step's
// download (total 0: the size is unknown, and the bar stays at the step's start).
uint32_t BarPosition(uint64_t steps, uint64_t stepsDone, uint64_t received, uint64_t total);

// "532 bytes", "12.3 KB", "45.6 MB", "4.1 GB" (units of 1024).
Text ByteCountText(uint64_t bytes);
// "12.3 MB of 45.6 MB" when the size is known, "12.3 MB" when it is not.
Text ReceivedText(uint64_t received, uint64_t total);
// "1.2 MB/s".
Text SpeedText(uint64_t bytesPerSecond);
// "35 s left", "4 min left", "1 h 5 min left".
Text TimeLeftText(uint64_t seconds);

// The speed of one transfer, taken over its last few seconds; 0 until it has settled.
class TransferSpeed {
 public:
  // A new transfer: received bytes are on disk already (a resume), at time now.
  void Begin(uint32_t nowMs, uint64_t received);
  void Add(uint32_t nowMs, uint64_t received);
  // Bytes per second over the window, once the transfer has run long enough; otherwise 0.
  uint64_t BytesPerSecond() const;

  static constexpr uint32_t kSettleMs = 3000;  // no speed is shown before this
  static constexpr uint32_t kWindowMs = 5000;  // the speed is taken over this much

 private:
  struct Sample {
    uint32_t ms;
    uint64_t received;
  };
  static constexpr size_t kSamples = 64;
  std::array<Sample, kSamples> samples_{};
  size_t count_ = 0;  // samples kept, the newest at (first_ + count_ - 1) % kSamples
  size_t first_ = 0;
  uint32_t beganMs_ = 0;
};

// The status line during a download: the step's text with how far it has got, then the speed
// and the time left when they are known and the whole still fits (fits: the status line's
// judge, for the text with them).
struct DownloadLine {
  TextView stepText;
  uint64_t received = 0;
  uint64_t total = 0;
  uint64_t bytesPerSecond = 0;
};
Text DownloadStatusText(const DownloadLine& line, bool withSpeed);

}  // namespace prereq
