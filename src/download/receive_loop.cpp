#include "download/receive_loop.h"

#include <algorithm>

#include "base/paths.h"
#include "download/open_with_retries.h"

namespace prereq {
namespace {

// A server that answers every reconnect and then drops the connection before one byte arrives
// would otherwise be asked again for ever.
constexpr int kReconnectsWithoutData = 5;
// A server that sends a few bytes on every connection would too: connections that brought less
// than a buffer's worth are followed by a reconnect at most this often in one transfer.
constexpr int kShortConnections = 20;
// What Reconnect returns for an answer about a file of another size than the first answer's.
constexpr uint32_t kOtherFile = 0xE0000200u;
// The one read buffer; no read asks for more.
constexpr size_t kBufferBytes = 51200;
// The slowest transfer that goes on: 100 bytes a second over a minute of the time it was meant
// to move (pauses do not count). A link that slow still brings a 1 MB setup within three hours.
constexpr uint32_t kSpeedWindow = 60000;
constexpr uint64_t kLeastBytesPerWindow = 6000;
// A body that nothing bounds (no length, no ExactSize) stops before its volume is left with less
// free space than this.
constexpr uint64_t kDiskMargin = uint64_t{100} * 1024 * 1024;

bool IsConnectionLoss(uint32_t error) {
  return error == win::kErrorInternetTimeout || error == win::kErrorInternetConnectionAborted ||
         error == win::kErrorInternetConnectionReset || error == win::kErrorInternetDisconnected;
}

class Receiver {
 public:
  Receiver(TransferState& transfer, FileHandle& part, TextView partPath, uint64_t resumeOffset,
           uint64_t expectedSize)
      : transfer_(transfer),
        part_(part),
        partFolder_(EnsureTrailingBackslash(FolderOfPath(partPath))),
        start_(resumeOffset),
        length_(resumeOffset),
        firstSize_(expectedSize),
        expectedSize_(expectedSize),
        windowStart_(transfer.async.ActiveTicks()) {}

  ReceiveOutcome Run();

 private:
  bool IsHttp() const {
    return transfer_.urlParts.scheme == win::kInternetSchemeHttp ||
           transfer_.urlParts.scheme == win::kInternetSchemeHttps;
  }
  // Asks what is available, then reads at most that much and at most the buffer: 0 with *got
  // (0 at the end of the data), or the failure of either call.
  uint32_t ReadChunk(uint32_t* got);
  uint32_t Reconnect();
  ReceiveOutcome Fail(uint32_t code);
  // TransferTooLong past the size the server announced, TransferPastExactSize past the size the
  // file must have; 0 while the part file is neither.
  uint32_t TooLongCode() const {
    if (expectedSize_ > 0 && length_ > expectedSize_) return TransferTooLong;
    const uint64_t bound = ExactSizeBound();
    return bound > 0 && length_ > bound ? uint32_t{TransferPastExactSize} : 0;
  }
  // The length the file must have by its exact size: the announced one when its low 32 bits are
  // the exact size, else the first length at or after the start with those low bits; 0: none.
  uint64_t ExactSizeBound() const;
  bool IsWhole() const { return expectedSize_ > 0 && length_ == expectedSize_; }
  // Whether bytes more still leave the disk margin free; always when the size is bounded, or the
  // free space cannot be read.
  bool RoomFor(uint32_t bytes);
  // Counts bytes just written; true once a window of active time brought too few.
  bool MovesTooSlowly(uint32_t bytes);

  TransferState& transfer_;
  FileHandle& part_;
  const Text partFolder_;
  const uint64_t start_;  // the part file's length when the loop began
  uint64_t length_;       // of the part file
  uint64_t firstSize_;    // announced by the first answer that announced one; 0: none yet
  uint64_t expectedSize_;
  int reconnectsWithoutData_ = 0;
  int shortConnections_ = 0;
  uint64_t connectionBytes_ = 0;  // written since the current connection was opened
  uint32_t windowStart_;          // active ticks
  uint64_t windowBytes_ = 0;
};

bool Receiver::RoomFor(uint32_t bytes) {
  if (expectedSize_ > 0 || ExactSizeBound() > 0) return true;
  uint64_t free = 0;
  if (!transfer_.platform.files.DiskFreeSpace(partFolder_, &free)) return true;
  return free >= kDiskMargin && free - kDiskMargin >= bytes;
}

bool Receiver::MovesTooSlowly(uint32_t bytes) {
  windowBytes_ += bytes;
  const uint32_t now = transfer_.async.ActiveTicks();
  if (now - windowStart_ < kSpeedWindow) return false;
  if (windowBytes_ < kLeastBytesPerWindow) return true;
  windowStart_ = now;
  windowBytes_ = 0;
  return false;
}

uint64_t Receiver::ExactSizeBound() const {
  const uint32_t exact = transfer_.settings.exactSize;
  if (exact == 0) return 0;
  if (static_cast<uint32_t>(expectedSize_) == exact) return expectedSize_;
  constexpr uint64_t kHighBits = ~uint64_t{UINT32_MAX};
  const uint64_t bound = (start_ & kHighBits) | exact;
  return bound >= start_ ? bound : bound + (uint64_t{1} << 32);
}

uint32_t Receiver::ReadChunk(uint32_t* got) {
  Internet& internet = transfer_.platform.internet;
  const InternetHandle file = transfer_.current.Get();
  uint32_t available = 0;
  uint32_t outcome = transfer_.async.RunForCount(
      PendingQueryDataAvailable,
      [&](uint32_t* count, uint32_t* error) {
        return internet.QueryDataAvailable(file, count, error);
      },
      &available);
  *got = 0;
  if (outcome != 0 || available == 0) return transfer_.Failed(outcome);
  const uint32_t wanted = std::min<uint32_t>(available, kBufferBytes);
  outcome = transfer_.async.RunForCount(
      PendingRead,
      [&](uint32_t* count, uint32_t* error) {
        // The buffer of the read's own generation: a read given up on keeps its buffer.
        return internet.ReadFile(file, transfer_.async.ReadBuffer(kBufferBytes).data(), wanted,
                                 count, error);
      },
      got);
  return transfer_.Failed(outcome);
}

uint32_t Receiver::Reconnect() {
  if (++reconnectsWithoutData_ > kReconnectsWithoutData) return win::kErrorInternetTimeout;
  if (connectionBytes_ < kBufferBytes && ++shortConnections_ > kShortConnections) {
    return win::kErrorInternetTimeout;
  }
  connectionBytes_ = 0;
  transfer_.CloseCurrent();
  part_.Flush();
  const uint64_t length = length_;
  uint64_t resumeOffset = transfer_.settings.resume ? length : 0;
  uint64_t size = expectedSize_;
  const uint32_t outcome = OpenWithRetries(transfer_, &resumeOffset, &size);
  // The server must go on exactly where the part file ends, with the same file.
  if (outcome == OpenRangeIgnored) return win::kErrorInternetTimeout;
  if (length > 0 && resumeOffset != length) return win::kErrorInternetTimeout;
  if (outcome == 0 && firstSize_ > 0 && size > 0 && size != firstSize_) return kOtherFile;
  if (outcome == 0 || outcome == OpenPartComplete) expectedSize_ = size;
  if (firstSize_ == 0) firstSize_ = expectedSize_;
  return outcome;
}

ReceiveOutcome Receiver::Fail(uint32_t code) {
  return {Received::Failed, transfer_.ReportError(code)};
}

ReceiveOutcome Receiver::Run() {
  for (;;) {
    uint32_t got = 0;
    uint32_t outcome = ReadChunk(&got);
    if (outcome == 0 && got > 0) {
      if (!RoomFor(got)) return Fail(transfer_.Failed(win::kErrorDiskFull));
      uint32_t written = 0;
      if (!part_.Write(transfer_.async.ReadBuffer(kBufferBytes).data(), got, &written)) {
        return Fail(transfer_.Failed(part_.LastError()));
      }
      length_ += written;
      reconnectsWithoutData_ = 0;
      connectionBytes_ += written;
      if (transfer_.observer != nullptr) transfer_.observer->OnBytesReceived(written);
      const uint32_t tooLong = TooLongCode();
      if (tooLong != 0) return {Received::TooLong, transfer_.ReportError(tooLong)};
      if (MovesTooSlowly(written)) return Fail(transfer_.Failed(win::kErrorInternetTimeout));
      transfer_.async.HoldWhilePaused();
      if (transfer_.IsCancelled()) return {Received::Cancelled, TransferCancelled};
      continue;
    }
    if (outcome == 0) {  // no more data
      if (expectedSize_ == 0 || length_ >= expectedSize_) return {Received::Complete, 0};
      if (!IsHttp()) return Fail(TransferIncomplete);
    } else if (IsWhole()) {
      return {Received::Complete, 0};  // the connection went after the last byte
    } else if (!IsHttp() || !IsConnectionLoss(outcome) ||
               // A connection that went silent before it brought a byte is not asked again.
               (outcome == win::kErrorInternetTimeout && connectionBytes_ == 0)) {
      return Fail(outcome);
    }
    // A server that says the file ends where the part file does is believed only when it never
    // announced another size.
    const bool sizeUnknown = expectedSize_ == 0;
    outcome = Reconnect();
    if (outcome == kOtherFile) return {Received::OtherFile, 0};
    if (outcome == OpenPartComplete && sizeUnknown) return {Received::Complete, 0};
    if (outcome == OpenPartComplete) return Fail(win::kErrorInternetTimeout);
    if (outcome != 0) return Fail(outcome);
  }
}

}  // namespace

ReceiveOutcome ReceiveIntoPartFile(TransferState& transfer, FileHandle& part, TextView partPath,
                                   uint64_t resumeOffset, uint64_t expectedSize) {
  return Receiver(transfer, part, partPath, resumeOffset, expectedSize).Run();
}

}  // namespace prereq
