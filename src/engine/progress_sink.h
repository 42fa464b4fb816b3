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
  // How far the download of the current step has got: received of total bytes (total 0: the
  // size is unknown). Called on the transfer's own thread, often; the sink keeps what it shows
  // to a rate a window can follow.
  virtual void ShowDownload(uint64_t received, uint64_t total) = 0;
  virtual bool IsCancelled() = 0;
  virtual bool IsPaused() = 0;
};

}  // namespace prereq
