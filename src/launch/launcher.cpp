#include "launch/launcher.h"

#include "base/file_signature.h"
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
  if (IsOwnFile(services, item.path)) {
    lastError = win::kErrorAccessDenied;
  } else if (!item.signedBy.empty()) {
    lastError = CheckSigner(services.trust, item.path, item.signedBy);
  }
  if (lastError == 0) {
    started = ShellLaunchAndWait(services.shell, item.path, commandLine, /*hidden=*/false,
                                 &exitCode, &lastError);
  }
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
