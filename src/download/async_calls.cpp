#include "download/async_calls.h"

namespace prereq {
namespace {

constexpr uint32_t kPollMilliseconds = 10;
constexpr uint32_t kCloseWaitMilliseconds = 1000;

// How long a call may stay outstanding. A slow link still moves within these; a server that
// accepted the connection and then says nothing costs no more than one of them.
constexpr uint32_t kConnectBound = 30000;       // connect, FTP login and commands
constexpr uint32_t kFirstByteBound = 30000;     // the answer to a request, an FTP file opened
constexpr uint32_t kBetweenBytesBound = 30000;  // the next bytes of a body

uint32_t BoundOf(uint32_t operation) {
  switch (operation) {
    case PendingSendRequest:
    case PendingFtpOpen:
      return kFirstByteBound;
    case PendingQueryDataAvailable:
    case PendingRead:
      return kBetweenBytesBound;
    default:
      return kConnectBound;
  }
}

// The calls whose result is a new handle.
bool YieldsHandle(uint32_t operation) {
  return operation == PendingConnect || operation == PendingFtpOpen ||
         operation == PendingFtpFind || operation == PendingOpenRequest;
}

}  // namespace

uint32_t AsyncCalls::CreateEvents() {
  uint32_t error = 0;
  requestComplete_ = sync_.CreateEvent(true, false, &error);
  if (requestComplete_ == nullptr) return error;
  handleClosed_ = sync_.CreateEvent(true, false, &error);
  if (handleClosed_ == nullptr) return error;
  return 0;
}

void AsyncCalls::Begin(PendingOperation operation) {
  pendingOperation_.store(operation);
  completed_.store(false);
  callState_.store(Waiting);
  requestComplete_->Reset();
}

uint32_t AsyncCalls::AwaitCompletion(bool holdWhilePaused) {
  outstanding_ = true;
  const uint32_t bound = BoundOf(pendingOperation_.load());
  uint32_t since = sync_.TickCount();
  while (!completed_.load(std::memory_order_acquire)) {
    if (holdWhilePaused && HoldWhilePaused()) since = sync_.TickCount();
    // Given up on, by a cancel or by the bound, the call may still complete later.
    if (IsCancelled()) {
      Abandon();
      return TransferCancelled;
    }
    if (sync_.TickCount() - since >= bound) {
      Abandon();
      return win::kErrorInternetTimeout;
    }
    requestComplete_->Wait(kPollMilliseconds);
  }
  outstanding_ = false;
  return 0;
}

void AsyncCalls::Abandon() {
  int state = Waiting;
  if (callState_.compare_exchange_strong(state, Abandoned)) return;
  // The completion won the race: its values are written right after; nobody else takes a
  // handle it brought.
  while (!completed_.load(std::memory_order_acquire)) requestComplete_->Wait(kPollMilliseconds);
  outstanding_ = false;
  if (asyncResult_ != 0) CloseLateHandle(asyncResult_);
}

void AsyncCalls::CloseLateHandle(uintptr_t result) {
  if (!YieldsHandle(pendingOperation_.load())) return;
  internet_.SetStatusCallback(result, false);
  internet_.CloseHandle(result);
}

bool AsyncCalls::AwaitAbandonedCall() {
  if (outstanding_ && callState_.load() == Abandoned) {
    requestComplete_->Wait(kCloseWaitMilliseconds);
  }
  outstanding_ = callState_.load() == Abandoned;
  return !outstanding_;
}

uint32_t AsyncCalls::Run(PendingOperation operation, const Call& call) {
  Begin(operation);
  uint32_t error = 0;
  if (call(&error)) return 0;
  if (error != win::kErrorIoPending) return error;
  const uint32_t waited = AwaitCompletion(false);
  return waited != 0 ? waited : CompletionOutcome();
}

uint32_t AsyncCalls::RunForHandle(PendingOperation operation, const HandleCall& call,
                                  InternetHandle* handle) {
  Begin(operation);
  uint32_t error = 0;
  const InternetHandle made = call(&error);
  if (made != 0) {
    *handle = made;
    return 0;
  }
  if (error == 0) return win::kErrorInvalidHandle;  // no handle is never a success
  if (error != win::kErrorIoPending) return error;
  const uint32_t waited = AwaitCompletion(false);
  if (waited != 0) return waited;
  if (asyncResult_ == 0) return asyncError_;
  *handle = asyncResult_;
  return 0;
}

uint32_t AsyncCalls::RunForCount(PendingOperation operation, const CountCall& call,
                                 uint32_t* count) {
  Begin(operation);
  pendingCount_ = 0;
  uint32_t error = 0;
  if (call(&pendingCount_, &error)) {
    *count = pendingCount_;
    return 0;
  }
  if (error != win::kErrorIoPending) return error;
  const uint32_t waited = AwaitCompletion(true);
  if (waited != 0) return waited;
  if (asyncResult_ == 0) return asyncError_;
  // Some clients report the count as the completion's error value, others only in the number.
  *count = asyncError_ > 0 ? asyncError_ : pendingCount_;
  return 0;
}

bool AsyncCalls::HoldWhilePaused() {
  bool held = false;
  while (observer_ != nullptr && observer_->IsPaused() &&
         !completed_.load(std::memory_order_acquire)) {
    if (observer_->IsCancelled()) return true;
    sync_.Sleep(kPollMilliseconds);
    held = true;
  }
  return held;
}

void AsyncCalls::CloseAndWait(InternetHandle handle) {
  if (handle == 0) return;
  handleClosed_->Reset();
  internet_.CloseHandle(handle);
  // Only a call left outstanding by a cancel still has a completion to come.
  if (outstanding_) requestComplete_->Wait(kCloseWaitMilliseconds);
  outstanding_ = false;
  handleClosed_->Wait(kCloseWaitMilliseconds);
}

void AsyncCalls::OnRequestComplete(uintptr_t result, uint32_t error) {
  int state = Waiting;
  if (!callState_.compare_exchange_strong(state, Done)) {
    // The worker gave up on this call: what it yields goes at once.
    if (state == Abandoned) {
      if (result != 0) CloseLateHandle(result);
      callState_.store(Done);
      requestComplete_->Set();
    }
    return;
  }
  asyncResult_ = result;
  asyncError_ = error;
  if (pendingOperation_.load() == PendingFtpCommand) {
    lastServerResponse_ = internet_.LastResponseInfo();
  }
  completed_.store(true, std::memory_order_release);
  requestComplete_->Set();
}

void AsyncCalls::OnHandleClosing() { handleClosed_->Set(); }

}  // namespace prereq
