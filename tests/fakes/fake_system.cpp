/*
 * Simulates time, events, mutexes, process ending and task saving, while threads and locks are
 * real ones. Timed waits and sleeps go through the clock, which jumps from one scheduled action to
 * the next and runs each on the waiting thread. Events and locks refer to members of the FakeSync
 * that made them, so it must outlive them.
 */
#include "fakes/fake_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace prereq::fake {
namespace {

class FakeMutex final : public KernelObject {
 public:
  explicit FakeMutex(uint32_t result) : waitResult(result) {}
  uint32_t waitResult;
  // Set by WaitForSingleObject and required by ReleaseMutex.
  bool owned = false;
};

class FakeLock final : public Lock {
 public:
  explicit FakeLock(std::atomic<int>& live) : live_(live) { ++live_; }
  ~FakeLock() override { --live_; }
  void Enter() override { mutex_.lock(); }
  void Leave() override { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
  std::atomic<int>& live_;
};

class FakeEvent final : public Event {
 public:
  FakeEvent(FakeClock& clock, bool manualReset, bool set)
      : clock_(clock), manualReset_(manualReset), set_(set) {}
  bool Set() override {
    set_ = true;
    return true;
  }
  bool Reset() override {
    set_ = false;
    return true;
  }
  uint32_t Wait(uint32_t milliseconds) override {
    const bool infinite = milliseconds == win::kInfinite;
    // An infinite wait lets all scheduled time pass; nothing else could ever set the event.
    const uint64_t span = infinite ? UINT64_MAX / 2 : milliseconds;
    // An event already set returns without moving the clock. Otherwise scheduled actions run until
    // one sets it: with Set due in 200 ms, Wait(500) succeeds at 200; with Set due in 700 ms, it
    // times out at 500.
    if (!set_ && !clock_.Pass(span, [this] { return set_.load(); })) {
      return infinite ? win::kWaitFailed : win::kWaitTimeout;
    }
    // An automatic event is used up by the wait it satisfies, so the next Wait needs another Set.
    if (!manualReset_) set_ = false;
    return win::kWaitObject0;
  }

 private:
  FakeClock& clock_;
  bool manualReset_;
  std::atomic<bool> set_;
};

class FakeThread final : public Thread {
 public:
  explicit FakeThread(std::function<uint32_t()> body)
      : thread_([this, body = std::move(body)] {
          const uint32_t code = body();
          // Code and flag change under one lock, so a waiter that sees ended_ also sees the final
          // code.
          std::lock_guard<std::mutex> hold(mutex_);
          code_ = code;
          ended_ = true;
          endedSignal_.notify_all();
        }) {}
  // Blocks until the body returns, so whatever the body waits for must be released before the
  // thread object is destroyed.
  ~FakeThread() override { thread_.join(); }
  uint32_t Wait(uint32_t milliseconds) override {
    std::unique_lock<std::mutex> hold(mutex_);
    if (milliseconds == win::kInfinite) {
      endedSignal_.wait(hold, [this] { return ended_; });
    } else {
      endedSignal_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                            [this] { return ended_; });
    }
    return ended_ ? win::kWaitObject0 : win::kWaitTimeout;
  }
  bool ExitCode(uint32_t* code) override {
    std::lock_guard<std::mutex> hold(mutex_);
    *code = ended_ ? code_ : win::kStillActive;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable endedSignal_;
  bool ended_ = false;
  uint32_t code_ = 0;
  std::thread thread_;  // last: starts once the rest is made
};

}  // namespace

uint64_t FakeClock::Now() const {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  return now_;
}

void FakeClock::Schedule(uint64_t delay, std::function<void()> action) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  // The sequence number breaks ties: two actions scheduled at time 100 with delay 50 get the keys
  // (150, 0) and (150, 1) and run in that order.
  due_.emplace(std::make_pair(now_ + delay, sequence_++), std::move(action));
}

bool FakeClock::Pass(uint64_t milliseconds, const std::function<bool()>& done) {
  uint64_t end;
  {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    // The end is fixed once, so an action that schedules another within the span gets that one run
    // in the same call.
    end = now_ + milliseconds;
  }
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard<std::recursive_mutex> hold(mutex_);
      if (due_.empty() || due_.begin()->first.first > end) {
        now_ = end;
        break;
      }
      // The clock moves to the due time before the action runs, so delays the action schedules
      // count from there.
      now_ = std::max(now_, due_.begin()->first.first);
      action = std::move(due_.begin()->second);
      // Removed before it runs, so an action that itself lets time pass does not start again.
      due_.erase(due_.begin());
    }
    action();  // unlocked: it may schedule more
    // Stops at this action's time, not at the end of the span; later actions stay queued for the
    // next call.
    if (done()) return true;
  }
  return done();
}

std::unique_ptr<Event> FakeSync::CreateEvent(bool manualReset, bool initiallySet,
                                             uint32_t* lastError) {
  if (failCreateEvent != 0) {
    *lastError = failCreateEvent;
    // Cleared on use, so a retry succeeds.
    failCreateEvent = 0;
    return nullptr;
  }
  *lastError = 0;
  return std::make_unique<FakeEvent>(clock, manualReset, initiallySet);
}

std::unique_ptr<Thread> FakeSync::CreateThread(std::function<uint32_t()> body,
                                               uint32_t* lastError) {
  if (failCreateThread != 0) {
    *lastError = failCreateThread;
    failCreateThread = 0;
    return nullptr;
  }
  *lastError = 0;
  ++threadsCreated;
  return std::make_unique<FakeThread>(std::move(body));
}

uint32_t FakeSync::CurrentThreadId() {
  if (std::this_thread::get_id() == maker_) return threadId;
  std::lock_guard<std::mutex> hold(idsMutex_);
  auto it = otherIds_.find(std::this_thread::get_id());
  if (it == otherIds_.end()) {
    // With threadId 1, the first other thread to ask gets 2 and the next gets 3. The map keeps the
    // number for later calls.
    const uint32_t id = threadId + 1 + static_cast<uint32_t>(otherIds_.size());
    it = otherIds_.emplace(std::this_thread::get_id(), id).first;
  }
  return it->second;
}

void FakeSync::Sleep(uint32_t milliseconds) {
  sleeps.push_back(milliseconds);
  // The condition never holds, so the whole span passes and all actions due in it run.
  clock.Pass(milliseconds, [] { return false; });
}

bool FakeProcess::TerminateProcess(uint32_t processId, uint32_t) {
  if (unkillable.count(processId) != 0) return false;
  for (auto it = processes.begin(); it != processes.end(); ++it) {
    if (it->processId != processId) continue;
    // Ending a process takes it off the list, so a later ListProcesses no longer shows it. The
    // loop must return here because erasing invalidates the iterator.
    processes.erase(it);
    terminated.push_back(processId);
    return true;
  }
  return false;  // no such process
}

int32_t FakeCom::SaveLogonTask(const LogonTask& task) {
  // Checked first and per thread: initialising COM on another thread does not count.
  if (!InitialisedHere()) return win::kCoENotInitialized;
  if (rejectsDottedNames && task.name.find(u'.') != Text::npos) return win::kEInvalidArg;
  if (saveResult != win::kSOk) {
    deletedTasks.push_back(task.name);
    return saveResult;
  }
  tasks[task.name] = task;
  // A task named Setup creates an empty C:\windows\Tasks\Setup.job with the default folder.
  if (files_ != nullptr) files_->AddFile(windowsFolder + u"\\Tasks\\" + task.name + u".job", "");
  return win::kSOk;
}

std::unique_ptr<Lock> FakeSync::CreateLock() {
  ++locksCreated;
  return std::make_unique<FakeLock>(liveLocks);
}

std::unique_ptr<KernelObject> FakeSync::OpenMutex(uint32_t, bool, TextView name,
                                                  uint32_t* lastError) {
  if (openError_ != 0) {
    *lastError = openError_;
    return nullptr;
  }
  auto it = mutexes_.find(Text(name));
  if (it == mutexes_.end()) {
    *lastError = win::kErrorFileNotFound;
    return nullptr;
  }
  *lastError = win::kErrorSuccess;
  // Each open gives a separate object with its own ownership, so waiting through one does not
  // affect another of the same name.
  return std::make_unique<FakeMutex>(it->second);
}

uint32_t FakeSync::WaitForSingleObject(KernelObject& object, uint32_t milliseconds) {
  ++waits;
  lastWaitTimeout = milliseconds;
  // The cast is unchecked: the object must come from OpenMutex of this fake.
  auto& mutex = static_cast<FakeMutex&>(object);
  // An abandoned mutex also passes to the waiter, as on Windows, and can then be released. A
  // timeout leaves it unowned. The call returns at once, whatever the timeout.
  mutex.owned = mutex.waitResult == win::kWaitObject0 || mutex.waitResult == win::kWaitAbandoned;
  return mutex.waitResult;
}

bool FakeSync::ReleaseMutex(KernelObject& object) {
  auto& mutex = static_cast<FakeMutex&>(object);
  if (!mutex.owned) return false;  // only the owner may release a mutex
  mutex.owned = false;
  ++releases;
  return true;
}

}  // namespace prereq::fake
