// InternetTransfer fetches one file named by an HTTP, HTTPS or FTP URL into one local file, on a
// worker thread of its own. The data goes to a part file beside the target (target + ".part"),
// which is moved to the target only when the transfer is complete; on failure and on cancel it
// stays, and a later transfer of the same target with resume set continues from its length.
#pragma once

#include <cstdint>
#include <memory>

#include "download/credentials_provider.h"
#include "download/transfer_codes.h"
#include "download/transfer_observer.h"
#include "download/transfer_state.h"
#include "platform/platform.h"

namespace prereq {

class InternetTransfer {
 public:
  // observer and credentials may be null, and must outlive the transfer: no observer means never
  // paused, never cancelled, reports dropped; no provider means authentication requests fail.
  // downloadFolder is copied: a relative target name is resolved against it.
  InternetTransfer(Platform& platform, TransferObserver* observer, TextView downloadFolder,
                   CredentialsProvider* credentials);
  // Waits for a worker that still runs.
  ~InternetTransfer();
  InternetTransfer(const InternetTransfer&) = delete;
  InternetTransfer& operator=(const InternetTransfer&) = delete;

  void GetProxy(Text* proxy) const { *proxy = state_.settings.proxy; }
  // Empty: the system's proxy settings.
  Text& SetProxy() { return state_.settings.proxy; }
  // Further attempts after a cannot-connect or name-not-resolved failure (6); negative ignored.
  void SetRetryCount(int32_t count);
  // Connect time-out in milliseconds; 0 is ignored and leaves the platform's.
  void SetConnectTimeout(uint32_t milliseconds);
  // The low 32 bits of the size the file must have (0: not known). The part file never grows
  // past the first length at or after its start that has them (the announced length when that
  // has them): a body that goes on fails with TransferPastExactSize and leaves no part file.
  void SetExactSize(uint32_t low32Bits) { state_.settings.exactSize = low32Bits; }

  // Copies the six values and starts the worker. 0, or the system error when the thread cannot
  // be made. An earlier worker is waited for first.
  uint32_t Start(TextView url, TextView targetName, WindowHandle owner, bool resume,
                 TextView extraHeaders, bool wantLastModified);
  // Waits without time limit for the worker and returns its result: 0, or a failure code (one
  // of TransferResult, a client or a system error). ERROR_INVALID_HANDLE without a worker.
  uint32_t Wait();
  // The worker exists and has not ended.
  bool IsRunning();
  // The Last-Modified time of the last HTTP answer, when asked for; all zero when missing.
  void GetLastModified(SystemTime* time) const { *time = state_.lastModified; }
  // The system error last read after a failed platform call; 0 after Start, after a completed
  // transfer and after one cancelled once its connection was open.
  uint32_t GetLastSystemError() const { return state_.lastSystemError; }
  // The URL the last request of the run went to, after every redirect it followed (the URL
  // given to Start when none), and the status of the last HTTP answer (0 before any, and for
  // FTP). Read once the worker has ended.
  Text FinalUrl() const { return state_.finalUrl; }
  uint32_t HttpStatus() const { return state_.httpStatus; }

 private:
  TransferState state_;
  std::unique_ptr<Thread> worker_;
};

}  // namespace prereq
