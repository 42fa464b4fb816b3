#include "machine/fs_redirection_guard.h"

namespace prereq {

void FsRedirectionGuard::Enter() {
  system_.DisableWow64FsRedirection(&saved_);
  active_ = true;  // whatever the call gave: Leave pairs with this Enter
}

void FsRedirectionGuard::Leave() {
  if (!active_) return;
  system_.RevertWow64FsRedirection(saved_);
  active_ = false;
}

}  // namespace prereq
