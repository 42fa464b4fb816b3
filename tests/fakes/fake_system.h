// Fakes of the process, synchronisation and COM families (and the registry, by inclusion).
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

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
};

class FakeSync final : public Sync {
 public:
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
  uint32_t CurrentThreadId() override { return threadId; }
  // A real lock, re-entrant like a critical section.
  std::unique_ptr<Lock> CreateLock() override;

  int locksCreated = 0;
  std::atomic<int> liveLocks{0};

 private:
  std::map<Text, uint32_t> mutexes_;
  uint32_t openError_ = 0;
};

class FakeCom final : public Com {
 public:
  int32_t initializeResult = win::kSOk;
  int initializeCalls = 0;
  int uninitializeCalls = 0;
  // The first call gives initializeResult; later successful calls on the same thread give S_FALSE.
  int32_t Initialize() override {
    ++initializeCalls;
    const int32_t result =
        depth_ > 0 && initializeResult == win::kSOk ? win::kSFalse : initializeResult;
    if (result >= 0) ++depth_;
    return result;
  }
  void Uninitialize() override {
    ++uninitializeCalls;
    if (depth_ > 0) --depth_;
  }

 private:
  int depth_ = 0;
};

}  // namespace prereq::fake
