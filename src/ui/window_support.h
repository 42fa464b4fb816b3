// The support the dialog windows rely on: the identity of the main thread, made before the
// application object and torn down after it.
#pragma once

#include <cstdint>

#include "platform/sync.h"

namespace prereq {

class WindowSupport {
 public:
  explicit WindowSupport(Sync& sync) : mainThreadId_(sync.CurrentThreadId()) {}
  uint32_t MainThreadId() const { return mainThreadId_; }

 private:
  uint32_t mainThreadId_;
};

}  // namespace prereq
