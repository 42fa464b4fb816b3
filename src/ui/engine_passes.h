// The engine as the basic-UI window drives it.
#pragma once

#include "engine/prereq_list_engine.h"
#include "ui/pass_runner.h"

namespace prereq {

// Adapts the engine to PassRunner by forwarding each call unchanged, so a caller of that interface
// needs no engine type. The engine is held by reference and must outlive this object.
class EnginePasses final : public PassRunner {
 public:
  explicit EnginePasses(PrereqListEngine& engine) : engine_(engine) {}
  void RunAllPasses(ProgressSink& sink) override { engine_.RunAllPasses(sink); }
  bool RebootInitiated() override { return engine_.RebootInitiated(); }
  void Recheck() override { engine_.Recheck(); }
  bool AllMandatoryPresent() override { return engine_.AllMandatoryPresent(); }
  void SetSessionEnding() override { engine_.SetSessionEnding(); }

 private:
  PrereqListEngine& engine_;
};

}  // namespace prereq
