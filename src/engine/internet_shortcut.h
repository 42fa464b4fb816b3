// Opening a web page in the user's browser through an internet shortcut file.
#pragma once

#include "platform/platform.h"

namespace prereq {

// Writes "[InternetShortcut]" with the URL (ANSI) to a new ".url" file in the temporary folder,
// opens it with the shell, gives the program that reads it the time to, and deletes it: the URL
// may hold a password. Any failure skips the page silently.
void OpenUrlInBrowser(Platform& platform, TextView url);

}  // namespace prereq
