// Path text rules with the exact behaviour their callers rely on. Paths are Windows paths with
// backslashes; nothing here touches the disk except TempFolderPath.
#pragma once

#include <vector>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// Appends '\' to a non-empty path whose last character is not '\'; an empty path stays empty.
Text EnsureTrailingBackslash(TextView path);
// The text before the last '\'; empty when there is none.
Text FolderOfPath(TextView path);
// The temporary folder with a trailing backslash; empty when the system gives none.
Text TempFolderPath(Files& files);

// The path begins with exactly "\\?\".
bool HasLongPathPrefix(TextView path);
// The path without a leading "\\?\"; unchanged when it has none.
TextView StripLongPathPrefix(TextView path);
// The form the shell takes: "\\?\UNC\server\share\..." as "\\server\share\...", any other
// leading "\\?\" removed; other paths unchanged.
Text ShellFormOfPath(TextView path);
// Longer than two characters, starts with two backslashes, and the third character is not '?'.
bool IsUncPath(TextView path);
// At least two characters, and either starts with two backslashes or has ':' second.
bool IsAbsolutePath(TextView path);

// The components of a path in order. The first is the drive, "\\server" or "\\?\C:"; empty
// components between two backslashes stay, a trailing backslash adds none, and an empty first
// component (a path starting with a single '\') is dropped.
std::vector<Text> SplitPath(TextView path);
// The components joined by '\' (none after a component ending in ']', an unresolved folder
// property), each without its trailing blanks and dots.
Text NormalizePath(TextView path);

// One of <>:"/\|?*, which no file name may hold.
bool IsForbiddenInFileName(char16_t c);
// A name that Windows takes for a device, whatever its extension and case: CON, PRN, AUX, NUL,
// COM1 to COM9, LPT1 to LPT9, COM and LPT with a superscript 1, 2 or 3, CONIN$ and CONOUT$
// ("nul.exe", "Com1.txt", "NUL .cmd", "LPT\u00B2").
bool IsReservedDeviceName(TextView name);
// Every character IsForbiddenInFileName replaced by '_'.
Text SanitizeFileName(TextView name);
// A name with ':' after its first character is a full path and is returned as it is; otherwise
// the folder (with a trailing backslash) and the name, or the name alone when the folder is empty.
Text DownloadTargetPath(TextView name, TextView folder);

}  // namespace prereq
