#include "fakes/fake_system.h"

#include <atomic>
#include <mutex>

namespace prereq::fake {
namespace {

class FakeMutex final : public KernelObject {
 public:
  explicit FakeMutex(uint32_t result) : waitResult(result) {}
  uint32_t waitResult;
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

}  // namespace

bool FakeProcess::TerminateProcess(uint32_t processId, uint32_t) {
  if (unkillable.count(processId) != 0) return false;
  for (auto it = processes.begin(); it != processes.end(); ++it) {
    if (it->processId != processId) continue;
    processes.erase(it);
    terminated.push_back(processId);
    return true;
  }
  return false;  // no such process
}

int32_t FakeCom::SaveLogonTask(const LogonTask& task) {
  if (depth_ == 0) return win::kCoENotInitialized;
  if (rejectsDottedNames && task.name.find(u'.') != Text::npos) return win::kEInvalidArg;
  if (saveResult != win::kSOk) {
    deletedTasks.push_back(task.name);
    return saveResult;
  }
  tasks[task.name] = task;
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
  return std::make_unique<FakeMutex>(it->second);
}

uint32_t FakeSync::WaitForSingleObject(KernelObject& object, uint32_t milliseconds) {
  ++waits;
  lastWaitTimeout = milliseconds;
  auto& mutex = static_cast<FakeMutex&>(object);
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
