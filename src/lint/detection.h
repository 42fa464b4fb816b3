// The search run on this machine for a configuration: each prerequisite's state and what decided
// it. Nothing is downloaded, opened or installed, and no log is written.
#pragma once

#include <vector>

#include "config/ini_file.h"
#include "config/prereq_list.h"
#include "detect/criteria_searcher.h"
#include "platform/platform.h"

namespace prereq::lint {

struct Detection {
  Text osName;
  int osKind = 0;
  Text language;    // "1033-English (United States)"
  PrereqList list;  // as the chainer reads it on this machine, each with its stored state
  std::vector<SearchDecision> decisions;  // one per prerequisite
};

// Searches as the chainer beside the configuration would: its folder is the current directory
// and the chainer's own folder (SETUPEXEDIR). configPath is a full path.
void RunDetection(const IniFile& ini, Platform& platform, TextView configPath, Detection& out);

}  // namespace prereq::lint
