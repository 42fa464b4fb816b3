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
};

}  // namespace prereq
