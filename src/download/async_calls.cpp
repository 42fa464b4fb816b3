#include "download/async_calls.h"

#include <algorithm>

namespace prereq {
namespace {

constexpr uint32_t kPollMilliseconds = 10;
constexpr uint32_t kCloseWaitMilliseconds = 1000;

// How long a call may stay outstanding. A slow link still moves within these; a server that
// accepted the connection and then says nothing costs no more than one of them.
constexpr uint32_t kConnectBound = 30000;       // connect, FTP login, listing and commands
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

// Generations retired with a call still outstanding: the client may still report to them and
// write into what they hold, so they stay for the life of the process.
struct Retired {
  std::unique_ptr<CallGeneration> generation;
  Retired* next;
};
std::atomic<Retired*> retiredGenerations{nullptr};

void KeepForLife(std::unique_ptr<CallGeneration> generation) {
  generation->Retire();
  auto* node = new Retired{std::move(generation), retiredGenerations.load()};
  while (!retiredGenerations.compare_exchange_weak(node->next, node)) {
  }
}

}  // namespace

void CallGeneration::Begin(PendingOperation pending) {
  operation = pending;
  requestComplete_->Reset();
  phase_.store(Waiting);
}

void CallGeneration::OnRequestComplete(uintptr_t result, uint32_t error) {
  int expected = Waiting;
  if (phase_.compare_exchange_strong(expected, Claimed)) {
    asyncResult = result;
    asyncError = error;
    if (operation == PendingFtpCommand) lastServerResponse = internet_.LastResponseInfo();
    phase_.store(Completed, std::memory_order_release);
  } else if (expected == Abandoned) {
    // The late completion of a call given up on: what it yields goes at once.
    if (result != 0) CloseLateHandle(result);
    phase_.store(Idle);
  } else {
    return;  // no call of this generation waits for it
  }
  if (!retired_.load()) requestComplete_->Set();
}

void CallGeneration::OnHandleClosing() {
  if (!retired_.load()) handleClosed_->Set();
}

void CallGeneration::Abandon() {
  int expected = Waiting;
  if (phase_.compare_exchange_strong(expected, Abandoned)) return;
  // The completion won the race: its values are written right after; nobody else takes a
  // handle it brought.
  while (phase_.load(std::memory_order_acquire) == Claimed) {
    requestComplete_->Wait(kPollMilliseconds);
  }
  if (asyncResult != 0) CloseLateHandle(asyncResult);
  phase_.store(Idle);
}

void CallGeneration::CloseLateHandle(uintptr_t result) {
  if (!YieldsHandle(operation)) return;
  internet_.SetStatusCallback(result, false);
  internet_.CloseHandle(result);
}

AsyncCalls::~AsyncCalls() {
  if (current_ != nullptr && current_->Phase() == CallGeneration::Abandoned) {
    KeepForLife(std::move(current_));
  }
}

uint32_t AsyncCalls::CreateEvents() {
  uint32_t error = 0;
  std::shared_ptr<Event> requestComplete = sync_.CreateEvent(true, false, &error);
  if (requestComplete == nullptr) return error;
  std::shared_ptr<Event> handleClosed = sync_.CreateEvent(true, false, &error);
  if (handleClosed == nullptr) return error;
  requestComplete_ = std::move(requestComplete);
  handleClosed_ = std::move(handleClosed);
  if (current_ != nullptr && current_->Phase() == CallGeneration::Abandoned) {
    KeepForLife(std::move(current_));
  }
  current_ = std::make_unique<CallGeneration>(internet_, requestComplete_, handleClosed_);
  return 0;
}

void AsyncCalls::RetireCurrent() {
  KeepForLife(std::move(current_));
  current_ = std::make_unique<CallGeneration>(internet_, requestComplete_, handleClosed_);
}

CallGeneration& AsyncCalls::Begin(PendingOperation operation) {
  if (current_->Phase() == CallGeneration::Abandoned) RetireCurrent();
  current_->Begin(operation);
  return *current_;
}

uint32_t AsyncCalls::AwaitCompletion(bool holdWhilePaused) {
  const uint32_t bound = BoundOf(current_->operation);
  const uint32_t since = ActiveTicks();
  while (current_->Phase() != CallGeneration::Completed) {
    if (holdWhilePaused) HoldWhilePaused();
    // Given up on, by a cancel or by the bound, the call may still complete later.
    if (IsCancelled()) {
      current_->Abandon();
      return TransferCancelled;
    }
    if (ActiveTicks() - since >= bound) {
      current_->Abandon();
      return win::kErrorInternetTimeout;
    }
    const uint32_t before = sync_.TickCount();
    requestComplete_->Wait(kPollMilliseconds);
    if (IsPaused()) pausedTicks_ += sync_.TickCount() - before;
  }
  return 0;
}

void AsyncCalls::AwaitLateCompletion(uint32_t milliseconds) {
  const uint32_t since = sync_.TickCount();
  while (current_->Phase() == CallGeneration::Abandoned) {
    const uint32_t passed = sync_.TickCount() - since;
    if (passed >= milliseconds) return;
    requestComplete_->Wait(std::min(kPollMilliseconds, milliseconds - passed));
  }
}

uint32_t AsyncCalls::Run(PendingOperation operation, const Call& call) {
  CallGeneration& generation = Begin(operation);
  uint32_t error = 0;
  const bool done = call(&error);
  if (done || error != win::kErrorIoPending) {
    generation.Settle();
    return done ? 0 : error;
  }
  const uint32_t waited = AwaitCompletion(false);
  return waited != 0 ? waited : CompletionOutcome();
}

uint32_t AsyncCalls::RunForHandle(PendingOperation operation, const HandleCall& call,
                                  InternetHandle* handle) {
  CallGeneration& generation = Begin(operation);
  uint32_t error = 0;
  const InternetHandle made = call(&error);
  if (made != 0 || error != win::kErrorIoPending) generation.Settle();
  if (made != 0) {
    *handle = made;
    return 0;
  }
  if (error == 0) return win::kErrorInvalidHandle;  // no handle is never a success
  if (error != win::kErrorIoPending) return error;
  const uint32_t waited = AwaitCompletion(false);
  if (waited != 0) return waited;
  if (generation.asyncResult == 0) return generation.asyncError;
  *handle = generation.asyncResult;
  return 0;
}

uint32_t AsyncCalls::RunForCount(PendingOperation operation, const CountCall& call,
                                 uint32_t* count) {
  CallGeneration& generation = Begin(operation);
  generation.count = 0;
  uint32_t error = 0;
  const bool done = call(&generation.count, &error);
  if (done || error != win::kErrorIoPending) generation.Settle();
  if (done) {
    *count = generation.count;
    return 0;
  }
  if (error != win::kErrorIoPending) return error;
  const uint32_t waited = AwaitCompletion(true);
  if (waited != 0) return waited;
  if (generation.asyncResult == 0) return generation.asyncError;
  // Some clients report the count as the completion's error value, others only in the number.
  *count = generation.asyncError > 0 ? generation.asyncError : generation.count;
  return 0;
}

std::vector<uint8_t>& AsyncCalls::ReadBuffer(size_t bytes) {
  if (current_->buffer.size() != bytes) current_->buffer.assign(bytes, 0);
  return current_->buffer;
}

FtpFindData& AsyncCalls::ListingRoom() {
  current_->listing = internet_.NewFtpFindData();
  return *current_->listing;
}

bool AsyncCalls::HoldWhilePaused() {
  bool held = false;
  while (IsPaused() && current_->Phase() != CallGeneration::Completed) {
    if (observer_->IsCancelled()) return true;
    const uint32_t before = sync_.TickCount();
    sync_.Sleep(kPollMilliseconds);
    pausedTicks_ += sync_.TickCount() - before;
    held = true;
  }
  return held;
}

void AsyncCalls::CloseAndWait(InternetHandle handle) {
  if (handle == 0) return;
  handleClosed_->Reset();
  internet_.CloseHandle(handle);
  // Only a call given up on still has a completion to come.
  AwaitLateCompletion(kCloseWaitMilliseconds);
  handleClosed_->Wait(kCloseWaitMilliseconds);
}

bool AsyncCalls::AwaitAbandonedCall() {
  AwaitLateCompletion(kCloseWaitMilliseconds);
  return current_->Phase() != CallGeneration::Abandoned;
}

}  // namespace prereq
