/*
 * Hands one file to the shell and waits for it, and lists the names the shell may complete a path
 * to. The path is converted once, and the length test, the request and its working folder all use
 * that converted form.
 */
#include "launch/shell_launch.h"

#include "base/paths.h"

namespace prereq {

std::vector<Text> ShellFileCandidates(TextView path) {
  std::vector<Text> candidates{Text(path)};
  for (TextView extension : {u".pif", u".com", u".exe", u".bat", u".lnk", u".cmd"}) {
    candidates.push_back(Text(path) + Text(extension));
  }
  return candidates;
}

bool ShellLaunchAndWait(Shell& shell, TextView path, TextView commandLine, bool hidden,
                        uint32_t* exitCode, uint32_t* lastError) {
  const Text file = ShellFormOfPath(path);
  // Measured after the conversion: 262 characters with "\\?\" in front become 258 and pass, while
  // exactly 260 are refused.
  if (file.size() >= kShellPathLimit) {
    *lastError = win::kErrorFilenameExcedRange;
    return false;
  }
  ShellExecuteInfo request;
  // No shell error dialog; keep the process handle to wait on.
  request.mask = win::kSeeMaskFlagNoUi | win::kSeeMaskNoCloseProcess;
  request.verb = u"open";
  request.file = file;
  request.parameters = Text(commandLine);
  request.directory = FolderOfPath(file);
  request.show = hidden ? win::kSwHide : win::kSwShowNormal;
  return shell.ShellExecuteExAndWait(request, exitCode, lastError);
}

}  // namespace prereq
