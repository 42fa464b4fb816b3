/*
 * Obtains consent unless the run is silent, prepares for the restart according to the Windows
 * family, and then asks Windows to restart.
 */
#include "reboot/machine_restart.h"

#include <vector>

#include "machine/os_names.h"
#include "text/text_compare.h"

namespace prereq {
namespace {

// The Windows 9x family restarts more reliably once its shell is gone.
void EndShellProcesses(const RebootServices& services) {
  std::vector<ProcessEntry> processes;
  // A failed listing only skips this step; RestartMachine still asks for the restart.
  if (!services.process.ListProcesses(&processes)) return;
  const Text shell = services.formatter.FormatValue(u"[WindowsFolder]explorer.exe");
  for (const ProcessEntry& entry : processes) {
    // Compared with the full path, so an explorer.exe listed under another folder is left running.
    if (EqualIgnoringCase(entry.exeFile, shell)) {
      services.process.TerminateProcess(entry.processId, 0);
    }
  }
}

}  // namespace

RebootOutcome RequestReboot(const RebootServices& services, bool silent) {
  // In silent mode the test stops at its first operand, so the question may be null.
  if (!silent && (services.question == nullptr || !services.question->AskToRestart())) {
    return RebootOutcome::Refused;
  }
  return RestartMachine(services) ? RebootOutcome::Restarting : RebootOutcome::Failed;
}

bool RestartMachine(const RebootServices& services) {
  if (services.os.OsKind() == kOsKind9x) {
    EndShellProcesses(services);
  } else if (services.process.EnablePrivilege(kShutdownPrivilege) != 0) {
    return false;
  }
  return services.process.ExitWindowsEx(kRestartFlags, kRestartReason);
}

}  // namespace prereq
