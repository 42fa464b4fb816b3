// The launches of the install pass wired to this run's resume store, restart of Windows and the
// checks a download passed.
#pragma once

#include <cstdint>

#include "download/validate_download.h"
#include "launch/launch_hooks.h"
#include "reboot/interboot_context_store.h"
#include "reboot/machine_restart.h"

namespace prereq {

class RunLaunchHooks final : public LaunchHooks {
 public:
  RunLaunchHooks(InterbootContextStore& store, const RebootServices& reboot, Trust& trust)
      : store_(store), reboot_(reboot), trust_(trust) {}

  // Kept as the signed 32-bit number: 0xC0000005 becomes -1073741819.
  void RecordExitCode(TextView name, uint32_t exitCode) override {
    store_.SetNumber(name, static_cast<int32_t>(exitCode));
  }
  bool RequestReboot(bool silent) override {
    return prereq::RequestReboot(reboot_, silent) == RebootOutcome::Refused;
  }
  // The very checks of the download pass, once more at the start.
  uint32_t CheckFile(FileHandle& file, TextView path, const FileChecks& checks) override {
    return CheckOpenedFile(trust_, file, path, checks);
  }

 private:
  InterbootContextStore& store_;
  RebootServices reboot_;
  Trust& trust_;
};

}  // namespace prereq
