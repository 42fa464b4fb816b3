/*
 * Names, opens and finally moves the part file, working through Files and keeping no state of its
 * own.
 */
#include "download/part_file.h"

namespace prereq {

Text PartFilePath(TextView targetPath) { return Text(targetPath) + u".part"; }

std::unique_ptr<FileHandle> OpenPartFile(Files& files, TextView partPath, bool resuming,
                                         uint32_t* lastError) {
  return files.CreateFile(partPath, win::kGenericRead | win::kGenericWrite, 0,
                          resuming ? win::kOpenExisting : win::kCreateAlways,
                          win::kFileAttributeNormal, lastError);
}

uint32_t MovePartFileToTarget(Files& files, TextView partPath, TextView targetPath) {
  // The result is ignored because a missing target is normal. If the move then fails, the data is
  // still in the part file.
  files.DeleteFile(targetPath);  // a target held open stays, and the move then fails
  return files.MoveFile(partPath, targetPath);
}

}  // namespace prereq
