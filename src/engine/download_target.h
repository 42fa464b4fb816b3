// Where a download may be written: inside the download folder, and never over the chainer's own
// files.
#pragma once

#include <cstdint>
#include <vector>

#include "base/resolved_path.h"
#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// 0 when the file of a download may be written at path, the place its Folder value puts it in
// the download folder. ERROR_BAD_PATHNAME when the path, as the system resolves it, leaves the
// download folder (through "..", a component of dots and blanks that Windows may read as one, or
// a junction or symbolic link inside the folder) or a folder of it is named like a device
// ("sub\nul", "con\", "COM\u00B9"); ERROR_ACCESS_DENIED when it names one of the chainer's own
// files, under any spelling.
uint32_t RefusedDownloadTarget(Files& files, TextView downloadFolder, TextView folder,
                               TextView path, const FileSet& ownFiles);

}  // namespace prereq
