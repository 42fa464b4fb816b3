// What a launch hands on to the rest of the run; the engine wires them to the resume store and
// the restart of Windows.
#pragma once

#include <cstdint>

#include "launch/launch_list.h"
#include "platform/types.h"

namespace prereq {

class LaunchHooks {
 public:
  virtual ~LaunchHooks() = default;
  // Keeps the exit code of a launched setup (0 for one that could not start) under the name,
  // the empty name included, unless a code is kept under that name already.
  virtual void RecordExitCode(TextView name, uint32_t exitCode) = 0;
  // Restarts Windows, asking the user first unless silent; sets the list's rebootRefused when
  // the user does not consent. True when Windows accepted the restart.
  virtual bool RequestReboot(bool silent, LaunchList& list) = 0;
};

}  // namespace prereq
