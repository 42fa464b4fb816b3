// The files and folders removed when the chainer ends.
#pragma once

#include <string>
#include <vector>

#include "config/ini_file.h"
#include "platform/platform.h"

namespace prereq {

struct SelfRemovalItem {
  std::string shortPath;  // 8.3 path in the ANSI code page; empty when none is available
  Text path;
  bool folder = false;
};

struct RemovalLists {
  Text cleanupFolder;
  std::vector<Text> files;
  std::vector<SelfRemovalItem> self;
};

// Built once at start-up, after the configuration has been read.
void BuildRemovalLists(RemovalLists& lists, const IniFile& ini, TextView chainerPath,
                       TextView iniPath);
// Carried out when the application object is destroyed, whatever the run's result.
void RemoveAtExit(const RemovalLists& lists, Platform& platform);

}  // namespace prereq
