/*
 * Declares the factory for locks, events and threads, plus the calls that act on an opened mutex.
 * Created objects belong to the caller. A mutex passed to WaitForSingleObject or ReleaseMutex must
 * come from OpenMutex, and NativeHandleOf likewise expects a thread from CreateThread.
 */
#pragma once

#include "platform/sync.h"

namespace prereq::win32 {

class Win32Sync final : public Sync {
 public:
  std::unique_ptr<KernelObject> OpenMutex(uint32_t access, bool inherit, TextView name,
                                          uint32_t* lastError) override;
  uint32_t WaitForSingleObject(KernelObject& object, uint32_t milliseconds) override;
  bool ReleaseMutex(KernelObject& mutex) override;
  uint32_t CurrentThreadId() override;
  std::unique_ptr<Lock> CreateLock() override;
  std::unique_ptr<Event> CreateEvent(bool manualReset, bool initiallySet,
                                     uint32_t* lastError) override;
  std::unique_ptr<Thread> CreateThread(std::function<uint32_t()> body,
                                       uint32_t* lastError) override;
  void Sleep(uint32_t milliseconds) override;
  uint32_t TickCount() override;
};

// The thread's handle, for the message pump's wait; it stays the thread object's own.
void* NativeHandleOf(Thread& thread);

}  // namespace prereq::win32
