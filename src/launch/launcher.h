// Launching one prerequisite's setup: the log lines, the exit code kept for the run after a
// restart, the pause after codes that ask for one, and the reboot letter.
#pragma once

#include <cstddef>
#include <vector>

#include "base/resolved_path.h"
#include "launch/launch_hooks.h"
#include "launch/launch_list.h"
#include "log/chainer_log.h"
#include "machine/value_formatter.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/sync.h"

namespace prereq {

// Setups that asked for a restart or crashed get a moment before the next one starts.
constexpr uint32_t kExitCodeRebootRequired = 3010;
constexpr uint32_t kExitCodeSeverityMask = 0xC0000000u;
constexpr uint32_t kPauseAfterLaunchMs = 2000;

enum class LaunchOutcome {
  GoOn = 0,             // launch the next item
  NotStarted = 1,       // the setup could not be started: the install pass ends
  RebootRequested = 2,  // the item carries the reboot letter: the install pass ends
};

struct LaunchServices {
  Shell& shell;
  Sync& sync;
  ChainerLog& log;
  ValueFormatter& formatter;
  LaunchHooks& hooks;
  Files& files;
  // Files never started, under any name the shell completes to them: the chainer and its
  // configuration. None when null.
  const FileSet* ownFiles = nullptr;
};

// Launches item k; after an item with the reboot letter logs "Rebooting machine...", sets the
// list's rebootInitiated and asks for the restart (silent: without asking the user).
LaunchOutcome LaunchNext(const LaunchServices& services, LaunchList& list, size_t k, bool silent);

// Starts item k with its command line resolved, waits for its end, logs and records its exit
// code (0 when it could not start, with the list's lastLaunchError set) and pauses after 3010
// and after codes with both top bits set. One of the own files does not start, with
// ERROR_ACCESS_DENIED. An item with checks is opened right before the start for reading, with
// read sharing only (nobody writes, deletes or renames it meanwhile), checked through that handle
// (LaunchHooks::CheckFile), and held so until the started process has ended: what runs is what
// was checked. A file that cannot be opened so, or fails, counts as a setup that could not
// start, with that error. True when the setup was started.
bool LaunchPrerequisite(const LaunchServices& services, LaunchList& list, size_t k);

}  // namespace prereq
