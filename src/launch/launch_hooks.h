// What a launch hands on to the rest of the run; the engine wires them to the resume store and
// the restart of Windows.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

class LaunchHooks {
 public:
  virtual ~LaunchHooks() = default;
  // Keeps the exit code of a launched setup (0 for one that could not start) under the name,
  // the empty name included, unless a code is kept under that name already.
  virtual void RecordExitCode(TextView name, uint32_t exitCode) = 0;
  // Restarts Windows, asking the user first unless silent. True when the user did not consent,
  // and nothing was restarted.
  virtual bool RequestReboot(bool silent) = 0;
};

}  // namespace prereq
