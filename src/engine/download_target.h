// Where a download may be written: inside the download folder, and never over the chainer's own
// files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace prereq {

// 0 when the file of a download may be written at path, the place its Folder value puts it in
// the download folder. ERROR_BAD_PATHNAME when the path leaves the download folder (through
// "..", or a component of dots and blanks that Windows may read as one); ERROR_ACCESS_DENIED
// when it is one of the chainer's own files.
uint32_t RefusedDownloadTarget(TextView downloadFolder, TextView folder, TextView path,
                               const std::vector<Text>& ownFiles);

}  // namespace prereq
