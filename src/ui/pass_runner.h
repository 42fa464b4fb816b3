// What the basic-UI window drives: the engine's passes and the judgement after them.
#pragma once

#include "engine/progress_sink.h"

namespace prereq {

class PassRunner {
 public:
  virtual ~PassRunner() = default;
  // On the window's worker thread.
  virtual void RunAllPasses(ProgressSink& sink) = 0;
  virtual bool RebootInitiated() = 0;
  virtual void Recheck() = 0;
  virtual bool AllMandatoryPresent() = 0;
  // On the window's own thread, while the worker may be running: Windows is ending the session.
  virtual void SetSessionEnding() = 0;
};

}  // namespace prereq
