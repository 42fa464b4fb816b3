// Starting a file through the shell and waiting until the process it started has ended.
#pragma once

#include <cstdint>

#include "platform/shell.h"

namespace prereq {

// Opens the file with the verb "open", no shell error dialog, and waits without a time limit
// for the process it started. "\\?\" is removed from the file and from its folder, which
// becomes the working folder; an empty command line passes no parameters. True when the shell
// accepted the request; *exitCode then holds the process's exit code, or keeps the caller's
// value when no process came back. False with *lastError the reason otherwise.
bool ShellLaunchAndWait(Shell& shell, TextView path, TextView commandLine, bool hidden,
                        uint32_t* exitCode, uint32_t* lastError);

}  // namespace prereq
