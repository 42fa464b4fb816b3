#include "launch/shell_launch.h"

#include "base/paths.h"

namespace prereq {

bool ShellLaunchAndWait(Shell& shell, TextView path, TextView commandLine, bool hidden,
                        uint32_t* exitCode, uint32_t* lastError) {
  const TextView file = StripLongPathPrefix(path);
  ShellExecuteInfo request;
  // No shell error dialog; keep the process handle to wait on.
  request.mask = win::kSeeMaskFlagNoUi | win::kSeeMaskNoCloseProcess;
  request.verb = u"open";
  request.file = Text(file);
  request.parameters = Text(commandLine);
  request.directory = FolderOfPath(file);
  request.show = hidden ? win::kSwHide : win::kSwShowNormal;
  return shell.ShellExecuteExAndWait(request, exitCode, lastError);
}

}  // namespace prereq
