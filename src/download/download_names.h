// Where a downloaded file lands: its name taken from the URL and its path in the download folder.
#pragma once

#include "platform/types.h"

namespace prereq {

// The path after "file://" (exact, case-sensitive prefix); empty for every other URL.
Text FileUrlPath(TextView url);

// The last run of file-name characters before the end of the URL, of at most 41 characters,
// taken from its path and what follows: never from the host or the user name and password
// before it. A second URL inside the first (after a second "://") is not looked at.
Text FileNameFromUrl(TextView url);

// downloadFolder (ending in '\') + the subfolder of folder (before its first '?') + '\' + the
// file name after the '?' or, without one, the name taken from the URL. A file name that Windows
// takes for a device ("NUL", "aux.exe") gets a leading '_'; an empty one leaves the path ending
// in '\', which no transfer takes as a target.
Text LocalDownloadPath(TextView downloadFolder, TextView url, TextView folder);

}  // namespace prereq
