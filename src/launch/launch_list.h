// The setups the install pass launches, in list order, and what their launches left behind.
#pragma once

#include <cstdint>
#include <vector>

#include "config/file_checks.h"
#include "platform/types.h"

namespace prereq {

struct LaunchItem {
  Text path;         // full path of the file to start
  Text commandLine;  // the command line of the UI mode; resolved again when launched
  Text name;         // the prerequisite's name, for status texts
  bool rebootAfter = false;
  size_t index = 0;  // of the prerequisite in the list
  Text retValPropName;
  // What the file must match when it starts: a download's every check, any setup's SignedBy.
  FileChecks checks;
};

struct LaunchList {
  std::vector<LaunchItem> items;
  uint32_t lastLaunchError = 0;  // of the last setup that could not be started
  bool rebootRefused = false;    // the user did not consent to the restart
  bool rebootInitiated = false;  // a setup with the reboot letter was launched
};

}  // namespace prereq
