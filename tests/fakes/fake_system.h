// Fakes of the process, synchronisation and COM families (and the registry, by inclusion).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_registry.h"
#include "fakes/fake_strings.h"
#include "fakes/fake_text.h"
#include "platform/com.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace prereq::fake {

class FakeProcess final : public Process {
 public:
  Text modulePath = u"C:\\T\\prereq.exe";
  Text ModulePath() override { return modulePath.substr(0, 259); }
  // The product's own texts unless a test changes them.
  std::map<uint32_t, Text> strings = ProductStrings();
  Text LoadString(uint32_t id) override {
    auto it = strings.find(id);
    return it == strings.end() ? Text() : it->second.substr(0, 511);
  }

  // The process list; without the snapshot function (or a failing snapshot) there is none.
  std::vector<ProcessEntry> processes;
  bool snapshotWorks = true;
  // What terminating and the privilege do, and what was asked.
  std::set<uint32_t> unkillable;  // processes that cannot be opened for ending
  std::vector<uint32_t> terminated;
  uint32_t privilegeError = 0;  // of the known privileges; for instance kErrorNotAllAssigned
  std::vector<Text> privilegeRequests;
  // Whether Windows accepts a restart, and every request as (flags, reason).
  bool exitWindowsAccepted = true;
  std::vector<std::pair<uint32_t, uint32_t>> exitWindowsRequests;

  bool ListProcesses(std::vector<ProcessEntry>* entries) override {
    if (!snapshotWorks) return false;
    *entries = processes;
    return true;
  }
  bool TerminateProcess(uint32_t processId, uint32_t) override;
  // Only the privileges a restart and a debugger use are known to the system.
  uint32_t EnablePrivilege(TextView name) override {
    privilegeRequests.emplace_back(name);
    if (name != u"SeShutdownPrivilege" && name != u"SeDebugPrivilege") {
      return win::kErrorNoSuchPrivilege;
    }
    return privilegeError;
  }
  bool ExitWindowsEx(uint32_t flags, uint32_t reason) override {
    exitWindowsRequests.emplace_back(flags, reason);
    return exitWindowsAccepted;
  }
};

// Virtual time for the fakes: sleeps and timed waits pass at once, and an action scheduled for a
// time runs, on the thread that lets the time pass, when the clock reaches it. A ten-second pause
// takes no real time.
class FakeClock {
 public:
  uint64_t Now() const;
  // Runs action once the clock has reached now + delay (actions due together run in the order
  // they were scheduled).
  void Schedule(uint64_t delay, std::function<void()> action);
  // Lets up to milliseconds pass, running the actions that fall due; stops at the first action
  // after which done() holds. Returns whether done() holds in the end.
  bool Pass(uint64_t milliseconds, const std::function<bool()>& done);
  // Runs what is due now without letting time pass.
  void RunDue() {
    Pass(0, [] { return false; });
  }

 private:
  mutable std::recursive_mutex mutex_;
  uint64_t now_ = 0;
  uint64_t sequence_ = 0;
  std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> due_;
};

class FakeSync final : public Sync {
 public:
  FakeClock clock;
  // The next CreateEvent or CreateThread fails with this error.
  uint32_t failCreateEvent = 0;
  uint32_t failCreateThread = 0;
  std::atomic<int> threadsCreated{0};

  // A mutex that some other process holds; the wait ends with the given result.
  void AddMutex(TextView name, uint32_t waitResult) { mutexes_[Text(name)] = waitResult; }
  // Every OpenMutex fails with this error (for instance access denied).
  void FailOpenMutex(uint32_t error) { openError_ = error; }

  int waits = 0;
  int releases = 0;
  uint32_t lastWaitTimeout = 0;
  uint32_t threadId = 1;

  std::unique_ptr<KernelObject> OpenMutex(uint32_t access, bool inherit, TextView name,
                                          uint32_t* lastError) override;
  uint32_t WaitForSingleObject(KernelObject& object, uint32_t milliseconds) override;
  bool ReleaseMutex(KernelObject& mutex) override;
  // threadId on the thread that made this object; every other thread has a number of its own.
  uint32_t CurrentThreadId() override;
  // A real lock, re-entrant like a critical section.
  std::unique_ptr<Lock> CreateLock() override;
  // Events wait in virtual time; threads are real and Wait on them waits in real time.
  std::unique_ptr<Event> CreateEvent(bool manualReset, bool initiallySet,
                                     uint32_t* lastError) override;
  std::unique_ptr<Thread> CreateThread(std::function<uint32_t()> body,
                                       uint32_t* lastError) override;

  int locksCreated = 0;
  std::atomic<int> liveLocks{0};

  // Sleeps take no real time: each one lets the clock's time pass and is recorded, in order.
  std::vector<uint32_t> sleeps;
  void Sleep(uint32_t milliseconds) override;
  // The clock's time, starting at tickBase.
  uint32_t tickBase = 0;
  uint32_t TickCount() override { return tickBase + static_cast<uint32_t>(clock.Now()); }

 private:
  std::map<Text, uint32_t> mutexes_;
  uint32_t openError_ = 0;
  std::thread::id maker_ = std::this_thread::get_id();
  std::mutex idsMutex_;
  std::map<std::thread::id, uint32_t> otherIds_;
};

// COM, and a Task Scheduler that behaves as Wine's: it rejects every task name with a dot in it,
// and saving writes "<Windows folder>\Tasks\<name>.job" when there is a file system.
class FakeCom final : public Com {
 public:
  explicit FakeCom(FakeFiles* files = nullptr) : files_(files) {}

  int32_t initializeResult = win::kSOk;
  int initializeCalls = 0;
  int uninitializeCalls = 0;
  // The first call on a thread gives initializeResult; later successful calls on the same thread
  // give S_FALSE. Each thread has its own apartment.
  int32_t Initialize() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++initializeCalls;
    int& depth = depths_[std::this_thread::get_id()];
    const int32_t result =
        depth > 0 && initializeResult == win::kSOk ? win::kSFalse : initializeResult;
    if (result >= 0) ++depth;
    return result;
  }
  void Uninitialize() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++uninitializeCalls;
    int& depth = depths_[std::this_thread::get_id()];
    if (depth > 0) --depth;
  }
  // COM is initialised on the calling thread.
  bool InitialisedHere() {
    std::lock_guard<std::mutex> lock(mutex_);
    return depths_[std::this_thread::get_id()] > 0;
  }

  // False: the scheduler accepts dotted names, as Windows does.
  bool rejectsDottedNames = true;
  // Saving fails with this HRESULT (the task is deleted again then).
  int32_t saveResult = win::kSOk;
  std::map<Text, LogonTask> tasks;  // saved, by name
  std::vector<Text> deletedTasks;
  std::vector<Text> startedServices;  // every StartServiceIfStopped, in order
  Text windowsFolder = u"C:\\windows";

  void StartServiceIfStopped(TextView name) override { startedServices.emplace_back(name); }
  int32_t SaveLogonTask(const LogonTask& task) override;

 private:
  FakeFiles* files_;
  std::mutex mutex_;
  std::map<std::thread::id, int> depths_;
};

}  // namespace prereq::fake
