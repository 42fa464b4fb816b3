// What a transfer reports while it runs, and the questions it asks: pause, cancel.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

// Called on the transfer's worker thread; IsCancelled and IsPaused must be safe to call there.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // Once the server has answered, before the part file is opened; expectedSize 0 is unknown.
  // Called again when a reconnect finds another file at the URL and the transfer starts again
  // from byte 0.
  virtual void OnTransferBegin(uint64_t expectedSize, TextView targetPath) = 0;
  // With true when the file is complete and in place at the target path.
  virtual void OnTransferEnd(bool success) = 0;
  // With ResumeOffset (or 0) once the part file is open, then with the count of every write: the
  // sum since the last such first call is the file's length.
  virtual void OnBytesReceived(uint64_t count) = 0;
  virtual bool IsCancelled() = 0;
  virtual bool IsPaused() = 0;
  // With the failure code; the first argument is always 0.
  virtual void OnTransferError(uint32_t zero, uint32_t code) = 0;
};

}  // namespace prereq
