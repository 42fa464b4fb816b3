// Path helpers with the exact rules their callers rely on.
#pragma once

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// Appends '\' to a non-empty path whose last character is not '\'; an empty path stays empty.
Text EnsureTrailingBackslash(TextView path);
// The text before the last '\'; empty when there is none.
Text FolderOfPath(TextView path);
// The temporary folder with a trailing backslash; empty when the system gives none.
Text TempFolderPath(Files& files);

}  // namespace prereq
