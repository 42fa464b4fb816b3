// Kernel file and folder services: open, read, write, look up, list, create and remove folders,
// temporary names, drives, current folder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types.h"

namespace prereq {

// An open file; closed when the object goes away.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // ReadFile: false on failure; *read holds the bytes delivered (0 at end of file).
  virtual bool Read(void* buffer, uint32_t bytes, uint32_t* read) = 0;
  // WriteFile: false on failure; *written holds the bytes taken.
  virtual bool Write(const void* buffer, uint32_t bytes, uint32_t* written) = 0;
  // SetFilePointer from the start of the file; false when the move failed.
  virtual bool Seek(uint32_t offset) = 0;
  // SetFilePointer to the end of the file, also past 4 GiB.
  virtual bool SeekToEnd() = 0;
  virtual bool Flush() = 0;        // FlushFileBuffers
  virtual uint32_t SizeLow() = 0;  // GetFileSize, low 32 bits
  // GetFileSize with its high part: false when the size cannot be read (*size untouched).
  virtual bool Size(uint64_t* size) = 0;
  // GetLastError() right after the last of the calls above that failed; 0 before any failed.
  virtual uint32_t LastError() const = 0;
  // The system's handle (HANDLE), for a call of another family that reads the file through it
  // (WinVerifyTrust). The object still owns it.
  virtual uintptr_t SystemHandle() const = 0;
};

// What tells one file or folder from every other: the same for every spelling of its path (case,
// short names, prefixes, doubled separators, links on the way).
struct FileIdentity {
  uint32_t volumeSerial = 0;
  uint32_t indexHigh = 0;
  uint32_t indexLow = 0;
  bool operator==(const FileIdentity& other) const {
    return volumeSerial == other.volumeSerial && indexHigh == other.indexHigh &&
           indexLow == other.indexLow;
  }
};

// One entry of a directory lookup (WIN32_FIND_DATAW, the parts the logic reads).
struct FindEntry {
  uint32_t attributes = 0;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  Text name;  // file name only, as the system reports it
  bool IsFolder() const { return (attributes & win::kFileAttributeDirectory) != 0; }
};

class Files {
 public:
  virtual ~Files() = default;
  // CreateFileW. Returns null on failure. *lastError receives GetLastError() right after the call
  // in both cases: OPEN_ALWAYS reports ERROR_ALREADY_EXISTS (183) when it opened an existing file.
  virtual std::unique_ptr<FileHandle> CreateFile(TextView path, uint32_t access, uint32_t share,
                                                 uint32_t disposition, uint32_t attributes,
                                                 uint32_t* lastError) = 0;
  // FindFirstFileW then FindClose: true and *entry filled when something matches; *entry is not
  // touched otherwise.
  virtual bool FindFirst(TextView pattern, FindEntry* entry) = 0;
  // FindFirstFileW, FindNextFileW until it fails, FindClose: every entry that matches, in the
  // system's order, the dot entries of a folder included. Returns 0 when the listing ran to its
  // end (ERROR_NO_MORE_FILES); otherwise the error of the call that failed, with *entries holding
  // what was listed before it (nothing when FindFirstFileW failed).
  virtual uint32_t ListFolder(TextView pattern, std::vector<FindEntry>* entries) = 0;
  // CreateDirectoryW without security attributes: 0, or GetLastError() right after the call
  // (ERROR_ALREADY_EXISTS for an existing file or folder, ERROR_PATH_NOT_FOUND without parent).
  virtual uint32_t CreateDirectory(TextView path) = 0;
  // RemoveDirectoryW: removes an empty folder only; false otherwise.
  virtual bool RemoveDirectory(TextView path) = 0;
  virtual bool DeleteFile(TextView path) = 0;
  // MoveFileW: 0, or GetLastError() right after the call (ERROR_ALREADY_EXISTS when the target
  // exists, ERROR_SHARING_VIOLATION when the source is held open).
  virtual uint32_t MoveFile(TextView from, TextView to) = 0;
  // MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH: the file at `to`, if
  // any, is replaced in one step, so that it is either the old file or the new one. 0, or
  // GetLastError() right after the call (ERROR_FILE_NOT_FOUND without a source).
  virtual uint32_t MoveOver(TextView from, TextView to) = 0;
  virtual bool SetCurrentDirectory(TextView path) = 0;
  // GetCurrentDirectoryW; empty text on failure.
  virtual Text CurrentDirectory() = 0;
  // GetTempPathW into a buffer of 260 characters, exactly as the system gives it; empty on
  // failure.
  virtual Text TempPath() = 0;
  // GetTempFileNameW(folder, prefix, unique) into a buffer of 260 characters. With unique 0 the
  // system makes a new empty file under a name no file had and returns that name. Empty text on
  // failure, *lastError (when given) receiving GetLastError() right after the call.
  virtual Text TempFileName(TextView folder, TextView prefix, uint32_t unique,
                            uint32_t* lastError) = 0;
  // GetLogicalDriveStringsW with a buffer of bufferChars characters. Returns the system's answer:
  // 0 on failure; a number greater than bufferChars when the list does not fit (the buffer size
  // it needs, *roots untouched); otherwise the length of the list without its final terminator,
  // with *roots holding exactly that many characters ("C:\" NUL "D:\" NUL).
  virtual uint32_t LogicalDriveStrings(uint32_t bufferChars, Text* roots) = 0;
  // GetDriveTypeW: kDriveFixed, kDriveRemovable, ...; kDriveNoRootDir for a root that is not there.
  virtual uint32_t DriveType(TextView root) = 0;
  // GetDiskFreeSpaceExW(folder): the bytes the caller may still write on the folder's volume (its
  // quota counted). False when the folder cannot be reached, *bytes untouched.
  virtual bool DiskFreeSpace(TextView folder, uint64_t* bytes) = 0;
  // GetShortPathNameW, the buffer grown to the size the system asks for: the 8.3 form of an
  // existing path; empty when the path does not exist or has no short form.
  virtual Text ShortPathName(TextView path) = 0;
  // GetFullPathNameW, the buffer grown to the size the system asks for: the path as the system
  // reads it before it looks anything up (against the current folder, separators and "." and ".."
  // resolved, trailing dots and blanks trimmed); nothing is looked up, so the path need not exist.
  // Empty on failure.
  virtual Text FullPathName(TextView path) = 0;
  // CreateFileW with no access, every share mode and FILE_FLAG_BACKUP_SEMANTICS (folders open
  // too; links are followed), then GetFileInformationByHandle: true with *identity filled for an
  // existing file or folder; *identity is not touched otherwise.
  virtual bool IdentityOf(TextView path, FileIdentity* identity) = 0;
  // PathIsDirectoryW (shlwapi): true for an existing folder, a trailing backslash allowed; false
  // for a file, a missing path or an empty text.
  virtual bool PathIsDirectory(TextView path) = 0;
};

}  // namespace prereq
