#include "fakes/fake_system.h"

#include <cctype>
#include <mutex>

namespace prereq::fake {
namespace {

class FakeMutex final : public KernelObject {
 public:
  explicit FakeMutex(uint32_t waitResult) : waitResult(waitResult) {}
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

std::string FakeRegistry::KeyName(RegistryRoot root, const std::string& subKey) {
  std::string name = std::to_string(static_cast<uint32_t>(root)) + "\\";
  for (char c : subKey) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return name;
}

uint32_t FakeRegistry::DeleteKeyA(RegistryRoot root, const std::string& subKey) {
  const std::string name = KeyName(root, subKey);
  if (keys_.count(name) == 0) return win::kErrorFileNotFound;
  auto child = keys_.lower_bound(name + "\\");
  if (child != keys_.end() && child->rfind(name + "\\", 0) == 0) return win::kErrorAccessDenied;
  keys_.erase(name);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::CreateKeyA(RegistryRoot root, const std::string& subKey) {
  std::string path;
  for (size_t i = 0; i <= subKey.size(); ++i) {
    if (i == subKey.size() || subKey[i] == '\\') keys_.insert(KeyName(root, subKey.substr(0, i)));
  }
  return win::kErrorSuccess;
}

bool FakeRegistry::KeyExistsA(RegistryRoot root, const std::string& subKey) {
  return keys_.count(KeyName(root, subKey)) != 0;
}

}  // namespace prereq::fake
