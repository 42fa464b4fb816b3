// The calls of a transfer that may complete later: each is made, then awaited in 10 ms waits on
// RequestCompleteEvent so that a cancel is noticed at once while no processor time is spent
// spinning. No call is awaited for ever: one that has not completed within its bound (time held
// while paused does not count) ends with 12002 (ERROR_INTERNET_TIMEOUT) and stays outstanding
// until its handle is closed. The status callback reports here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "download/transfer_codes.h"
#include "download/transfer_observer.h"
#include "platform/internet.h"
#include "platform/sync.h"

namespace prereq {

class AsyncCalls final : public InternetStatusSink {
 public:
  AsyncCalls(Sync& sync, Internet& internet, TransferObserver* observer)
      : sync_(sync), internet_(internet), observer_(observer) {}

  // Makes RequestCompleteEvent and HandleClosedEvent anew, manual reset and unsignalled.
  // 0, or the system error of the event that could not be made.
  uint32_t CreateEvents();

  // A call with no result but success. call makes it: true on success at once, else false with
  // the error (ERROR_IO_PENDING: the outcome follows). Returns 0, the error, or
  // TransferCancelled when a cancel came first.
  using Call = std::function<bool(uint32_t* error)>;
  uint32_t Run(PendingOperation operation, const Call& call);
  // A call that yields a handle, at once or as the completion's result.
  using HandleCall = std::function<InternetHandle(uint32_t* error)>;
  uint32_t RunForHandle(PendingOperation operation, const HandleCall& call, InternetHandle* handle);
  // Query data available or read: holds while paused before each poll; the count comes at once,
  // as a positive completion error, or in the number given to call (which stays valid here).
  using CountCall = std::function<bool(uint32_t* count, uint32_t* error)>;
  uint32_t RunForCount(PendingOperation operation, const CountCall& call, uint32_t* count);

  // While IsPaused answers true and the last call has not completed: asks IsCancelled (true ends
  // the hold) and sleeps 10 ms. True when it held.
  bool HoldWhilePaused();
  bool IsCancelled() { return observer_ != nullptr && observer_->IsCancelled(); }

  // A request or file handle: resets HandleClosedEvent, closes it, then waits up to 1000 ms for
  // the completion of a call still outstanding and up to 1000 ms on HandleClosedEvent, so that
  // no callback for it still runs afterwards.
  void CloseAndWait(InternetHandle handle);
  // Before a connection or the root handle goes: waits up to 1000 ms for the completion of a call
  // a cancel left outstanding, so that a handle it yields late is closed as it arrives. True when
  // no call is outstanding any more.
  bool AwaitAbandonedCall();

  // The server's reply to the last FTP command, as its completion read it.
  Text LastServerResponse() const { return lastServerResponse_; }
  void SetLastServerResponse(Text text) { lastServerResponse_ = std::move(text); }

  void OnRequestComplete(uintptr_t result, uint32_t error) override;
  void OnHandleClosing() override;

 private:
  enum CallState : int { Waiting, Done, Abandoned };
  void Begin(PendingOperation operation);
  // The worker gives up on the outstanding call; a completion that came meanwhile is dropped.
  void Abandon();
  // A handle that arrives for a call given up on is closed at once.
  void CloseLateHandle(uintptr_t result);
  // Polls until the completion: 0, TransferCancelled, or 12002 once the operation's bound passed.
  uint32_t AwaitCompletion(bool holdWhilePaused);
  // The outcome of a completed call: 0 when its result is not 0, else its error.
  uint32_t CompletionOutcome() const { return asyncResult_ != 0 ? 0 : asyncError_; }

  Sync& sync_;
  Internet& internet_;
  TransferObserver* observer_;
  std::unique_ptr<Event> requestComplete_;
  std::unique_ptr<Event> handleClosed_;
  std::atomic<uint32_t> pendingOperation_{PendingConnect};
  // Written by the callback before the flag, read by the worker only after it saw the flag.
  uintptr_t asyncResult_ = 0;
  uint32_t asyncError_ = 0;
  Text lastServerResponse_;
  std::atomic<bool> completed_{false};
  // Who saw the end of the last call first: its completion, or the worker giving up on it.
  std::atomic<int> callState_{Done};
  // A call returned pending and its completion has not been seen (a cancel came first).
  bool outstanding_ = false;
  // Where a pending query or read puts its count.
  uint32_t pendingCount_ = 0;
};

}  // namespace prereq
