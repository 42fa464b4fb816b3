// The application object: finds the configuration beside the chainer and runs it.
#pragma once

#include <cstdint>

#include "cleanup/removal.h"
#include "log/chainer_log.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"
#include "platform/platform.h"
#include "ui/preparing_window.h"
#include "ui/setup_title.h"

namespace prereq {

// Where the setups of the package are: relative SetupFile paths resolve against it.
struct PackageFileSet {
  Text chainerPath;
  Text chainerFolder;  // with a trailing backslash
  Text extractionFolder;
};

class ChainerApp {
 public:
  ChainerApp(Platform& platform, ChainerLog& log);
  ~ChainerApp();
  ChainerApp(const ChainerApp&) = delete;
  ChainerApp& operator=(const ChainerApp&) = delete;

  void Run();

  int32_t ResultCode() const { return resultCode_; }
  bool Silent() const { return silent_; }
  bool ShowDialogs() const { return showDialogs_; }
  const PackageFileSet& Package() const { return package_; }
  const RemovalLists& Removal() const { return removal_; }
  const Text& ChainerPath() const { return chainerPath_; }
  const Text& IniPath() const { return iniPath_; }
  const Text& ChainerFolder() const { return chainerFolder_; }
  Platform& GetPlatform() { return platform_; }
  ChainerLog& Log() { return log_; }
  ValueFormatter& Formatter() { return formatter_; }
  OsFacts& Facts() { return facts_; }
  PreparingWindow& StartupWindow() { return startupWindow_; }
  SetupTitle& Title() { return title_; }

 private:
  Platform& platform_;
  ChainerLog& log_;
  ValueFormatter formatter_;  // its caches live for the run
  OsFacts facts_;             // so do the facts about the running Windows
  int32_t resultCode_ = 0;
  bool silent_ = false;
  bool showDialogs_ = true;
  PackageFileSet package_;
  SetupTitle title_;
  PreparingWindow startupWindow_;
  RemovalLists removal_;
  Text chainerPath_;
  Text iniPath_;
  Text chainerFolder_;
};

// The configuration's path: same folder and base name as the chainer, extension ".ini". The base
// name is cut at its last dot; a name without a dot stays whole.
Text IniPathFor(TextView chainerPath);

}  // namespace prereq
