#include "platform/win32/sync_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

class Win32KernelObject final : public KernelObject {
 public:
  explicit Win32KernelObject(HANDLE handle) : handle_(handle) {}
  HANDLE Get() const { return handle_.Get(); }

 private:
  OwnedHandle handle_;
};

class Win32Lock final : public Lock {
 public:
  Win32Lock() { InitializeCriticalSection(&section_); }
  ~Win32Lock() override { DeleteCriticalSection(&section_); }
  void Enter() override { EnterCriticalSection(&section_); }
  void Leave() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

HANDLE HandleOf(KernelObject& object) { return static_cast<Win32KernelObject&>(object).Get(); }

}  // namespace

std::unique_ptr<KernelObject> Win32Sync::OpenMutex(uint32_t access, bool inherit, TextView name,
                                                   uint32_t* lastError) {
  HANDLE h = OpenMutexW(access, inherit ? TRUE : FALSE, Wide(name).c_str());
  *lastError = GetLastError();
  if (h == nullptr) return nullptr;
  return std::make_unique<Win32KernelObject>(h);
}

uint32_t Win32Sync::WaitForSingleObject(KernelObject& object, uint32_t milliseconds) {
  return ::WaitForSingleObject(HandleOf(object), milliseconds);
}

bool Win32Sync::ReleaseMutex(KernelObject& mutex) { return ::ReleaseMutex(HandleOf(mutex)) != 0; }

uint32_t Win32Sync::CurrentThreadId() { return GetCurrentThreadId(); }

std::unique_ptr<Lock> Win32Sync::CreateLock() { return std::make_unique<Win32Lock>(); }

void Win32Sync::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace prereq::win32
