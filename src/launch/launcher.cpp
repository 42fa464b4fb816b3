#include "launch/launcher.h"

#include <memory>

#include "launch/shell_launch.h"
#include "log/log_line.h"

namespace prereq {
namespace {

bool PausesAfter(uint32_t exitCode) {
  return exitCode == kExitCodeRebootRequired ||
         (exitCode & kExitCodeSeverityMask) == kExitCodeSeverityMask;
}

// The chainer starting its own file would start itself again, without end.
bool IsOwnFile(const LaunchServices& services, TextView path) {
  if (services.ownFiles == nullptr) return false;
  for (const Text& candidate : ShellFileCandidates(path)) {
    if (services.ownFiles->Holds(candidate)) return true;
  }
  return false;
}

// Opens the item's file so that others may only read it until *held goes, and checks it through
// that handle. 0 with *held set, or why the file must not start.
uint32_t HoldChecked(const LaunchServices& services, const LaunchItem& item,
                     std::unique_ptr<FileHandle>* held) {
  uint32_t error = 0;
  std::unique_ptr<FileHandle> file =
      services.files.CreateFile(item.path, win::kGenericRead, win::kFileShareRead,
                                win::kOpenExisting, win::kFileAttributeNormal, &error);
  if (file == nullptr) return error != 0 ? error : win::kErrorAccessDenied;
  error = services.hooks.CheckFile(*file, item.path, item.checks);
  if (error == 0) *held = std::move(file);
  return error;
}

}  // namespace

LaunchOutcome LaunchNext(const LaunchServices& services, LaunchList& list, size_t k, bool silent) {
  if (!LaunchPrerequisite(services, list, k)) return LaunchOutcome::NotStarted;
  if (!list.items[k].rebootAfter) return LaunchOutcome::GoOn;
  // Logged and flagged before the question, so a refusal still shows that a restart was due.
  services.log.WriteEntry(LogLine().Add(u"Rebooting machine..."));
  list.rebootInitiated = true;
  if (services.hooks.RequestReboot(silent)) list.rebootRefused = true;
  return LaunchOutcome::RebootRequested;
}

bool LaunchPrerequisite(const LaunchServices& services, LaunchList& list, size_t k) {
  const LaunchItem& item = list.items[k];
  services.log.WriteEntry(LogLine().Add(u"Launching file:").Add(item.path));
  uint32_t exitCode = 0;
  uint32_t lastError = 0;
  const Text commandLine = services.formatter.FormatValue(item.commandLine);
  bool started = false;
  // Checked right before the start, after anything earlier in the pass could have changed it.
  std::unique_ptr<FileHandle> held;
  if (IsOwnFile(services, item.path)) {
    lastError = win::kErrorAccessDenied;
  } else if (item.checks.Any()) {
    lastError = HoldChecked(services, item, &held);
  }
  if (lastError == 0) {
    started = ShellLaunchAndWait(services.shell, item.path, commandLine, /*hidden=*/false,
                                 &exitCode, &lastError);
  }
  held.reset();  // the process has ended: the file may be deleted again
  if (!started) {
    list.lastLaunchError = lastError;
    services.log.WriteEntry(
        LogLine().Add(u"Launch failed. Error:").Add(services.log.ErrorText(lastError)));
  }
  services.log.WriteEntry(LogLine().Add(u"Return code of launched file:").Add(exitCode));
  services.hooks.RecordExitCode(item.retValPropName, exitCode);
  if (PausesAfter(exitCode)) services.sync.Sleep(kPauseAfterLaunchMs);
  return started;
}

}  // namespace prereq
