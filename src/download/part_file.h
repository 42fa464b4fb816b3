// The part file beside the target that receives the data until the transfer is complete.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// The target path with ".part" appended: setup.exe receives its data in setup.exe.part.
Text PartFilePath(TextView targetPath);

// Opened for reading and writing, no sharing, normal attributes: the existing file when
// resuming (which must still be there), otherwise created anew, an older one truncated. Null on
// failure, with *lastError.
std::unique_ptr<FileHandle> OpenPartFile(Files& files, TextView partPath, bool resuming,
                                         uint32_t* lastError);

// Replaces whatever is at the target path by the part file. 0, or the error of the move, with
// the part file left where it is for a later resume.
uint32_t MovePartFileToTarget(Files& files, TextView partPath, TextView targetPath);

}  // namespace prereq
