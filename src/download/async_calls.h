// The calls of a transfer that may complete later: each is made, then awaited in 10 ms waits on
// RequestCompleteEvent so that a cancel is noticed at once while no processor time is spent
// spinning. No call is awaited for ever: one that has not completed within its bound (time the
// user has paused does not count) ends with 12002 (ERROR_INTERNET_TIMEOUT). The status callback
// reports here.
//
// A call given up on, by a cancel or by its bound, may still complete later. The client tells
// completions apart only by the context of the handle they belong to, so the calls come in
// generations: every handle is made with the current generation as its context, and a call
// begins only in a generation where no call given up on is still outstanding. When one is, the
// generation is retired and a new one made: the late completion lands in the retired one, never
// in a later call, and what the client may still write there (the count, the read buffer, the
// FTP listing's room) stays with it for the life of the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "download/transfer_codes.h"
#include "download/transfer_observer.h"
#include "platform/internet.h"
#include "platform/sync.h"

namespace prereq {

// One generation of calls: the context of the handles made while it is current, and the one
// state of the call in flight.
class CallGeneration final : public InternetStatusSink {
 public:
  enum Phase : int {
    Idle,       // no call outstanding
    Waiting,    // a call returned pending; its completion has not come
    Claimed,    // the completion came and is writing its values
    Completed,  // its values are there for the worker
    Abandoned,  // the worker gave up on it before its completion came
  };

  CallGeneration(Internet& internet, std::shared_ptr<Event> requestComplete,
                 std::shared_ptr<Event> handleClosed)
      : internet_(internet),
        requestComplete_(std::move(requestComplete)),
        handleClosed_(std::move(handleClosed)) {}

  void OnRequestComplete(uintptr_t result, uint32_t error) override;
  void OnHandleClosing() override;

  // The worker's side; the callback only writes through OnRequestComplete.
  void Begin(PendingOperation pending);
  void Settle() { phase_.store(Idle); }
  int Phase() const { return phase_.load(std::memory_order_acquire); }
  // Gives up on the call in flight. When its completion came first, a handle it brought is
  // closed here, and the call counts as settled.
  void Abandon();
  // After a cancel or bound: no more signals for the worker, which has moved on.
  void Retire() { retired_.store(true); }

  PendingOperation operation = PendingConnect;
  // Written by the callback before Completed, read by the worker only after it saw it.
  uintptr_t asyncResult = 0;
  uint32_t asyncError = 0;
  Text lastServerResponse;
  // What the client may write until the call completes.
  uint32_t count = 0;
  std::vector<uint8_t> buffer;
  std::unique_ptr<FtpFindData> listing;

 private:
  // A handle that arrives for a call given up on is closed at once.
  void CloseLateHandle(uintptr_t result);

  Internet& internet_;
  std::shared_ptr<Event> requestComplete_;
  std::shared_ptr<Event> handleClosed_;
  std::atomic<int> phase_{Idle};
  std::atomic<bool> retired_{false};
};

class AsyncCalls final {
 public:
  AsyncCalls(Sync& sync, Internet& internet, TransferObserver* observer)
      : sync_(sync), internet_(internet), observer_(observer) {}
  ~AsyncCalls();
  AsyncCalls(const AsyncCalls&) = delete;
  AsyncCalls& operator=(const AsyncCalls&) = delete;

  // Makes RequestCompleteEvent and HandleClosedEvent anew, manual reset and unsignalled, and
  // the first generation. 0, or the system error of the event that could not be made.
  uint32_t CreateEvents();
  // The context for a handle about to be made, or for an FTP command.
  InternetStatusSink* Context() { return current_.get(); }

  // A call with no result but success. call makes it: true on success at once, else false with
  // the error (ERROR_IO_PENDING: the outcome follows). Returns 0, the error, 12002 after its
  // bound, or TransferCancelled when a cancel came first.
  using Call = std::function<bool(uint32_t* error)>;
  uint32_t Run(PendingOperation operation, const Call& call);
  // A call that yields a handle, at once or as the completion's result.
  using HandleCall = std::function<InternetHandle(uint32_t* error)>;
  uint32_t RunForHandle(PendingOperation operation, const HandleCall& call, InternetHandle* handle);
  // Query data available or read: holds while paused before each poll; the count comes at once,
  // as a positive completion error, or in the number given to call (which stays valid until the
  // call completed, whatever becomes of the transfer).
  using CountCall = std::function<bool(uint32_t* count, uint32_t* error)>;
  uint32_t RunForCount(PendingOperation operation, const CountCall& call, uint32_t* count);

  // The buffer of the reads of this generation, of bytes bytes; a read given up on keeps its own.
  std::vector<uint8_t>& ReadBuffer(size_t bytes);
  // Room for an FTP listing, kept as long as the listing may still be written.
  FtpFindData& ListingRoom();

  // While IsPaused answers true and the last call has not completed: asks IsCancelled (true ends
  // the hold) and sleeps 10 ms. True when it held.
  bool HoldWhilePaused();
  bool IsCancelled() { return observer_ != nullptr && observer_->IsCancelled(); }
  // Milliseconds of the clock less the time the user has paused while a call or a hold waited:
  // the time the transfer was meant to be moving.
  uint32_t ActiveTicks() { return sync_.TickCount() - pausedTicks_; }

  // A request or file handle: resets HandleClosedEvent, closes it, then waits up to 1000 ms for
  // the completion of a call given up on and up to 1000 ms on HandleClosedEvent, so that no
  // callback for it still runs afterwards.
  void CloseAndWait(InternetHandle handle);
  // Before a connection or the root handle goes: waits up to 1000 ms for the completion of a call
  // given up on, so that a handle it yields late is closed as it arrives. True when no call is
  // outstanding any more.
  bool AwaitAbandonedCall();

  // The server's reply to the last FTP command, as its completion read it.
  Text LastServerResponse() const { return current_->lastServerResponse; }
  void SetLastServerResponse(Text text) { current_->lastServerResponse = std::move(text); }

 private:
  // Starts a call: in a new generation when one given up on is still outstanding.
  CallGeneration& Begin(PendingOperation operation);
  // Polls until the completion: 0, TransferCancelled, or 12002 once the operation's bound passed.
  uint32_t AwaitCompletion(bool holdWhilePaused);
  // Waits up to milliseconds for the completion of a call given up on.
  void AwaitLateCompletion(uint32_t milliseconds);
  // The outcome of a completed call: 0 when its result is not 0, else its error.
  uint32_t CompletionOutcome() const {
    return current_->asyncResult != 0 ? 0 : current_->asyncError;
  }
  // Keeps the current generation for the client's late completion and makes a new one.
  void RetireCurrent();
  bool IsPaused() { return observer_ != nullptr && observer_->IsPaused(); }

  Sync& sync_;
  Internet& internet_;
  TransferObserver* observer_;
  std::shared_ptr<Event> requestComplete_;
  std::shared_ptr<Event> handleClosed_;
  std::unique_ptr<CallGeneration> current_;
  uint32_t pausedTicks_ = 0;
};

}  // namespace prereq
