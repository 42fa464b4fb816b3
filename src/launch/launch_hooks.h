// What a launch hands on to the rest of the run; the engine wires them to the resume store, the
// restart of Windows and the checks of a download.
#pragma once

#include <cstdint>

#include "config/file_checks.h"
#include "platform/files.h"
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
  // 0 when the file open in `file` (at path) passes the checks, read through that handle;
  // otherwise why it must not start.
  virtual uint32_t CheckFile(FileHandle& file, TextView path, const FileChecks& checks) = 0;
};

}  // namespace prereq
