// Waiting until no other Windows Installer installation is running.
#pragma once

#include "platform/sync.h"

namespace prereq {

constexpr char16_t kInstallerMutexName[] = u"Global\\_MSIExecute";

// True when the run may go on: the installer's mutex does not exist, or it was released to us.
bool WaitForInstallerIdle(Sync& sync);

}  // namespace prereq
