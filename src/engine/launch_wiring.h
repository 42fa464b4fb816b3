// The launches of the install pass wired to this run's resume store and restart of Windows.
#pragma once

#include <cstdint>

#include "launch/launch_hooks.h"
#include "reboot/interboot_context_store.h"
#include "reboot/machine_restart.h"

namespace prereq {

class RunLaunchHooks final : public LaunchHooks {
 public:
  RunLaunchHooks(InterbootContextStore& store, const RebootServices& reboot)
      : store_(store), reboot_(reboot) {}

  // Kept as the signed 32-bit number: 0xC0000005 becomes -1073741819.
  void RecordExitCode(TextView name, uint32_t exitCode) override {
    store_.SetNumber(name, static_cast<int32_t>(exitCode));
  }
  bool RequestReboot(bool silent) override {
    return prereq::RequestReboot(reboot_, silent) == RebootOutcome::Refused;
  }

 private:
  InterbootContextStore& store_;
  RebootServices reboot_;
};

}  // namespace prereq
