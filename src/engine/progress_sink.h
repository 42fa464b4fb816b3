// What the passes report to a progress window, and ask it, between their steps.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

// Implemented by the basic-UI window; the passes run on its worker thread and call it there.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetStepCount(uint64_t steps) = 0;
  // Fills the bar: the passes are over.
  virtual void Finish() = 0;
  // One step done; status is the text to show for the next one.
  virtual void Step(TextView status) = 0;
  virtual bool IsCancelled() = 0;
  virtual bool IsPaused() = 0;
};

}  // namespace prereq
