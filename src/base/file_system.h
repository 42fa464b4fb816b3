// File-system helpers that touch the disk: folder trees, existence, temporary names, drives, sizes.
// None of them shows anything; they report through their results.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// Creates the missing folders of a path, its first component (drive, server, prefixed drive)
// never, its last only when includeLast (otherwise the last is a file name). Each folder this call
// made is appended to *created when given. Returns 0 or the system error that stopped it;
// ERROR_INVALID_NAME, without touching the disk, for a path that has no component at all.
uint32_t CreateFolderTree(Files& files, TextView path, bool includeLast,
                          std::vector<Text>* created = nullptr);
// Removes folder, then each parent, while it is longer than stop (compared by length only) and
// has a parent; failures are ignored, so only empty folders go. Does nothing for an empty stop.
void RemoveEmptyFolders(Files& files, TextView folder, TextView stop);
// The entries of folder\* counted with the dot entries, minus 2; 0 when it cannot be listed.
int32_t CountFolderEntries(Files& files, TextView folder);
// An absolute path (starting with '\' or holding ':') that names an existing file or folder.
bool PathExists(Files& files, TextView path);
// A new unique name in the temporary folder: the system creates the file, it is deleted at once
// and its name returned. Empty when no name can be had.
Text ReserveTempFileName(Files& files, TextView prefix);
// The roots ("C:\") of the fixed drives in the system's order.
std::vector<Text> FixedDriveRoots(Files& files);
// Size in bytes (low 32 bits) of a file opened for reading without sharing; 0 when it cannot be
// opened, also when another program holds it open.
uint32_t FileSizeOf(Files& files, TextView path);
// The same with every bit of the size, also past 4 GiB.
uint64_t FileSize64Of(Files& files, TextView path);

}  // namespace prereq
