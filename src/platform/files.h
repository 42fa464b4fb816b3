// Kernel file and folder services: open, read, write, look up, delete, current folder.
#pragma once

#include <cstdint>
#include <memory>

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
  // SetFilePointer to the end of the file.
  virtual bool SeekToEnd() = 0;
  virtual bool Flush() = 0;  // FlushFileBuffers
  virtual uint32_t SizeLow() = 0;  // GetFileSize, low 32 bits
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
  virtual bool DeleteFile(TextView path) = 0;
  virtual bool SetCurrentDirectory(TextView path) = 0;
  // GetCurrentDirectoryW; empty text on failure.
  virtual Text CurrentDirectory() = 0;
  // GetTempPathW into a buffer of 260 characters, exactly as the system gives it; empty on
  // failure.
  virtual Text TempPath() = 0;
};

}  // namespace prereq
