#include "app/installer_idle.h"

namespace prereq {

bool WaitForInstallerIdle(Sync& sync) {
  uint32_t error = 0;
  auto mutex = sync.OpenMutex(win::kSynchronize, false, kInstallerMutexName, &error);
  // No mutex means no installation is running; any other failure (access denied) stops the run.
  if (!mutex) return error == win::kErrorFileNotFound;
  // No time limit: the installation that holds the mutex decides how long this takes.
  const uint32_t wait = sync.WaitForSingleObject(*mutex, win::kInfinite);
  // Owning the mutex would block that installer's next run: give it back before any launch.
  if (wait == win::kWaitObject0 || wait == win::kWaitAbandoned) sync.ReleaseMutex(*mutex);
  return wait == win::kWaitObject0;
}

}  // namespace prereq
