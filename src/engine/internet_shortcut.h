// Opening a web page in the user's browser through an internet shortcut file.
#pragma once

#include "platform/platform.h"

namespace prereq {

// Writes "[InternetShortcut]" with the URL (ANSI) to a new ".url" file in the temporary folder
// and opens it with the shell. Any failure skips the page silently; the file stays behind.
void OpenUrlInBrowser(Platform& platform, TextView url);

}  // namespace prereq
