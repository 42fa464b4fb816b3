// The real Windows services, bundled for the entry point and the contract tests.
#pragma once

#include "platform/platform.h"
#include "platform/win32/com_win32.h"
#include "platform/win32/environment_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/installer_win32.h"
#include "platform/win32/internet_win32.h"
#include "platform/win32/process_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/sync_win32.h"
#include "platform/win32/system_info_win32.h"
#include "platform/win32/trust_win32.h"
#include "platform/win32/ui_win32.h"
#include "platform/win32/version_info_win32.h"

namespace prereq::win32 {

// Holds one object of each service by value, so making this single object makes the whole platform
// and its end destroys them all.
class Win32Platform {
 public:
  // The reference points into this object and must not be used after it is gone.
  Platform& Get() { return bundle_; }

 private:
  Win32Files files_;
  Win32Process process_;
  Win32Sync sync_;
  Win32Registry registry_;
  Win32Com com_;
  Win32SystemInfo systemInfo_;
  Win32Environment environment_;
  Win32Shell shell_;
  Win32VersionInfo versionInfo_;
  Win32Internet internet_;
  Win32Installer installer_;
  Win32UserInterface ui_;
  Win32Trust trust_;
  // Must stay the last member: members are built in declaration order, so the thirteen services
  // exist before they are handed over here. The arguments are matched by position.
  Platform bundle_{files_, process_,     sync_,     registry_,  com_, systemInfo_, environment_,
                   shell_, versionInfo_, internet_, installer_, ui_,  trust_};
};

}  // namespace prereq::win32
