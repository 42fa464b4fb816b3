// The caption of the chainer's windows: the product named in the chainer's version resource,
// followed by " Setup".
#pragma once

#include "base/computed_once.h"
#include "platform/process.h"
#include "platform/types.h"
#include "platform/version_info.h"

namespace prereq {

// The string-table text 161 formatted with the product name, or with the chainer's full path when
// its version resource names no product.
Text MakeSetupTitle(VersionInfo& versionInfo, Process& process, TextView chainerPath);

// The title of this run, made on first use from the running chainer's own path and kept: both
// windows and the run ask it, possibly from different threads.
class SetupTitle {
 public:
  SetupTitle(VersionInfo& versionInfo, Process& process)
      : versionInfo_(versionInfo), process_(process) {}
  const Text& Get() {
    return title_.Get(
        [this] { return MakeSetupTitle(versionInfo_, process_, process_.ModulePath()); });
  }

 private:
  VersionInfo& versionInfo_;
  Process& process_;
  ComputedOnce<Text> title_;
};

}  // namespace prereq
