// WOW64 file-system redirection switched off for a stretch of one thread.
#pragma once

#include "platform/system_info.h"

namespace prereq {

// Turns WOW64 file-system redirection off for the calling thread between Enter and Leave (and at
// the latest when the guard goes). Without the system's functions both do nothing.
class FsRedirectionGuard {
 public:
  explicit FsRedirectionGuard(SystemInfo& system) : system_(system) {}
  ~FsRedirectionGuard() { Leave(); }
  FsRedirectionGuard(const FsRedirectionGuard&) = delete;
  FsRedirectionGuard& operator=(const FsRedirectionGuard&) = delete;

  void Enter();
  // Does nothing unless entered.
  void Leave();

 private:
  SystemInfo& system_;
  void* saved_ = nullptr;
  bool active_ = false;
};

}  // namespace prereq
