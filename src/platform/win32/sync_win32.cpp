/*
 * Puts Windows mutexes, events, threads and critical sections behind the platform's interfaces.
 * Win32Sync's factories make the kernel object, read GetLastError before another call can change
 * it, and return a wrapper, or null if there is no handle. Methods given an interface reference
 * cast it back to the concrete wrapper, so they work only with objects made here. A thread's body
 * crosses to the new thread as a heap pointer whose ownership moves with it.
 */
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

// A critical section is recursive: the thread inside may enter again, and must leave as many
// times. It must be free when the object is destroyed.
class Win32Lock final : public Lock {
 public:
  Win32Lock() { InitializeCriticalSection(&section_); }
  ~Win32Lock() override { DeleteCriticalSection(&section_); }
  void Enter() override { EnterCriticalSection(&section_); }
  void Leave() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class Win32Event final : public Event {
 public:
  explicit Win32Event(HANDLE handle) : handle_(handle) {}
  bool Set() override { return SetEvent(handle_.Get()) != FALSE; }
  bool Reset() override { return ResetEvent(handle_.Get()) != FALSE; }
  // Passes on the system's code: 0 when signalled, 258 on a timeout.
  uint32_t Wait(uint32_t milliseconds) override {
    return ::WaitForSingleObject(handle_.Get(), milliseconds);
  }

 private:
  OwnedHandle handle_;
};

class Win32Thread final : public Thread {
 public:
  explicit Win32Thread(HANDLE handle) : handle_(handle) {}
  HANDLE Handle() const { return handle_.Get(); }
  uint32_t Wait(uint32_t milliseconds) override {
    return ::WaitForSingleObject(handle_.Get(), milliseconds);
  }
  // A thread that is still running also gives true, with code 259 (STILL_ACTIVE), so wait for the
  // thread before relying on the value.
  bool ExitCode(uint32_t* code) override {
    DWORD value = 0;
    if (!GetExitCodeThread(handle_.Get(), &value)) return false;
    *code = value;
    return true;
  }

 private:
  OwnedHandle handle_;
};

// The body travels to the new thread on the heap; the thread owns and frees it.
DWORD WINAPI RunBody(void* parameter) {
  std::unique_ptr<std::function<uint32_t()>> body(
      static_cast<std::function<uint32_t()>*>(parameter));
  // The body's result becomes the thread's exit code, which ExitCode reads later.
  return (*body)();
}

}  // namespace

// Every thread of this build is made by Win32Sync::CreateThread.
void* NativeHandleOf(Thread& thread) { return static_cast<Win32Thread&>(thread).Handle(); }

namespace {

// The cast is unchecked. It holds because OpenMutex returns a Win32KernelObject; another
// KernelObject class would break it.
HANDLE HandleOf(KernelObject& object) { return static_cast<Win32KernelObject&>(object).Get(); }

}  // namespace

// Opens an existing mutex and never creates one. *lastError is written on success too, so the null
// result is what marks failure.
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

// Succeeds only on the thread that owns the mutex, so release it on the thread that waited for it.
bool Win32Sync::ReleaseMutex(KernelObject& mutex) { return ::ReleaseMutex(HandleOf(mutex)) != 0; }

uint32_t Win32Sync::CurrentThreadId() { return GetCurrentThreadId(); }

std::unique_ptr<Lock> Win32Sync::CreateLock() { return std::make_unique<Win32Lock>(); }

std::unique_ptr<Event> Win32Sync::CreateEvent(bool manualReset, bool initiallySet,
                                              uint32_t* lastError) {
  HANDLE h =
      CreateEventW(nullptr, manualReset ? TRUE : FALSE, initiallySet ? TRUE : FALSE, nullptr);
  *lastError = GetLastError();
  if (h == nullptr) return nullptr;
  return std::make_unique<Win32Event>(h);
}

std::unique_ptr<Thread> Win32Sync::CreateThread(std::function<uint32_t()> body,
                                                uint32_t* lastError) {
  auto* parameter = new std::function<uint32_t()>(std::move(body));
  HANDLE h = ::CreateThread(nullptr, 0, RunBody, parameter, 0, nullptr);
  *lastError = GetLastError();
  // No thread started, so RunBody will never free the body and it is freed here. After a success
  // it must not be touched, as the new thread may already have deleted it.
  if (h == nullptr) {
    delete parameter;
    return nullptr;
  }
  return std::make_unique<Win32Thread>(h);
}

void Win32Sync::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint32_t Win32Sync::TickCount() { return ::GetTickCount(); }

}  // namespace prereq::win32
