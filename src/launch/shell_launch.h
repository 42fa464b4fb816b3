// Starting a file through the shell and waiting until the process it started has ended.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/shell.h"

namespace prereq {

// MAX_PATH: the longest file name the shell takes; a much longer one can crash it.
constexpr size_t kShellPathLimit = 260;

// Opens the file with the verb "open", no shell error dialog, and waits without a time limit
// for the process it started. The file and its folder, which becomes the working folder, go in
// the form the shell takes ("\\?\" removed, "\\?\UNC\" turned into "\\"); a file of
// kShellPathLimit characters or more is not handed over and fails with
// ERROR_FILENAME_EXCED_RANGE. An empty command line passes no parameters. True when the shell
// accepted the request; *exitCode then holds the process's exit code, or keeps the caller's
// value when no process came back. False with *lastError the reason otherwise.
// The files the shell may start for a path: the path itself and, for a name it finds no file
// under, the path with each extension it tries (".exe" under Wine; ".pif", ".com", ".exe",
// ".bat", ".lnk" and ".cmd" on Windows).
std::vector<Text> ShellFileCandidates(TextView path);

bool ShellLaunchAndWait(Shell& shell, TextView path, TextView commandLine, bool hidden,
                        uint32_t* exitCode, uint32_t* lastError);

}  // namespace prereq
