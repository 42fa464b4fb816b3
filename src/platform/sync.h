// Threads, waits and kernel synchronisation objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/types.h"

namespace prereq {

// A kernel object handle (mutex, thread, event); closed when the object goes away.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// An event object (CreateEventW). Closed when the object goes away.
class Event {
 public:
  virtual ~Event() = default;
  virtual bool Set() = 0;    // SetEvent
  virtual bool Reset() = 0;  // ResetEvent
  // WaitForSingleObject: kWaitObject0 once signalled, kWaitTimeout after the time, kWaitFailed.
  virtual uint32_t Wait(uint32_t milliseconds) = 0;
};

// A thread made by Sync::CreateThread. Its handle is closed when the object goes away; the thread
// itself runs on until its body returns.
class Thread {
 public:
  virtual ~Thread() = default;
  // WaitForSingleObject on the thread: kWaitObject0 once it has ended, kWaitTimeout, kWaitFailed.
  virtual uint32_t Wait(uint32_t milliseconds) = 0;
  // GetExitCodeThread: the value the body returned, or kStillActive (259) while it runs. False
  // when the code cannot be read (*code untouched).
  virtual bool ExitCode(uint32_t* code) = 0;
};

// A critical section: entered and left by one thread at a time, re-entrant for its owner.
// Deleted when the object goes away.
class Lock {
 public:
  virtual ~Lock() = default;
  virtual void Enter() = 0;  // EnterCriticalSection: waits until this thread owns the lock
  virtual void Leave() = 0;  // LeaveCriticalSection: once for every Enter
};

// Holds a lock for the lifetime of the scope.
class LockHolder {
 public:
  explicit LockHolder(Lock& lock) : lock_(lock) { lock_.Enter(); }
  ~LockHolder() { lock_.Leave(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  Lock& lock_;
};

class Sync {
 public:
  virtual ~Sync() = default;
  // OpenMutexW. Null on failure, and *lastError is GetLastError() right after the call.
  virtual std::unique_ptr<KernelObject> OpenMutex(uint32_t access, bool inherit, TextView name,
                                                  uint32_t* lastError) = 0;
  // WaitForSingleObject: WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED.
  virtual uint32_t WaitForSingleObject(KernelObject& object, uint32_t milliseconds) = 0;
  virtual bool ReleaseMutex(KernelObject& mutex) = 0;
  virtual uint32_t CurrentThreadId() = 0;
  // InitializeCriticalSection on a new lock; cannot fail.
  virtual std::unique_ptr<Lock> CreateLock() = 0;
  // CreateEventW without security attributes or name. Null on failure, and *lastError is
  // GetLastError() right after the call.
  virtual std::unique_ptr<Event> CreateEvent(bool manualReset, bool initiallySet,
                                             uint32_t* lastError) = 0;
  // CreateThread with the default stack, running body on the new thread; the body's result is the
  // thread's exit code. Null on failure (the body never runs), and *lastError is GetLastError().
  virtual std::unique_ptr<Thread> CreateThread(std::function<uint32_t()> body,
                                               uint32_t* lastError) = 0;
  // Sleep: the calling thread waits that long without dispatching window messages.
  virtual void Sleep(uint32_t milliseconds) = 0;
  // GetTickCount: milliseconds since Windows started, wrapping after 49.7 days; only the
  // difference of two readings (in unsigned 32-bit arithmetic) means anything.
  virtual uint32_t TickCount() = 0;
};

}  // namespace prereq
