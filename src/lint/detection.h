// The search run on this machine for a configuration: each prerequisite's state and what decided
// it. Nothing is downloaded, opened or installed, and no log is written.
#pragma once

#include <string>
#include <vector>

#include "config/ini_file.h"
#include "config/prereq_list.h"
#include "detect/criteria_searcher.h"
#include "platform/platform.h"

namespace prereq::lint {

// Where the setup of a prerequisite is taken from on this machine.
struct SetupPlace {
  Text path;  // the SetupFile as resolved, or where the download lands; empty for OpenSite
  bool there = false;
  // For a file that is there and whose prerequisite names its signers, as the launch checks it:
  // 0 when it passes SignedBy, otherwise the verification's answer with its system text; the
  // signer of a good signature.
  bool signatureChecked = false;
  uint32_t signature = 0;
  Text signatureText;
  Text signer;
};

struct Detection {
  Text osName;
  int osKind = 0;
  Text language;    // "1033-English (United States)"
  PrereqList list;  // as the chainer reads it on this machine, each with its stored state
  std::vector<SearchDecision> decisions;  // one per prerequisite
  std::vector<SetupPlace> places;         // one per prerequisite
  // Per prerequisite, per criterion evaluated: why it is not met, where there is more to say
  // than what was found (the key absent, the value absent or of another type, the version too
  // low); empty otherwise.
  std::vector<std::vector<std::string>> why;
};

// Searches as the chainer beside the configuration would: its folder is the current directory
// and the chainer's own folder (SETUPEXEDIR). configPath is a full path.
void RunDetection(const IniFile& ini, Platform& platform, TextView configPath, Detection& out);

}  // namespace prereq::lint
