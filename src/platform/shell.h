// Shell services: special folders, the shfolder library, shell library versions, opening files,
// starting a program and waiting for its end.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace prereq {

// An item identifier list from the shell; freed with the shell's allocator (SHGetMalloc) when the
// object goes away.
class ItemIdList {
 public:
  virtual ~ItemIdList() = default;
  // SHGetPathFromIDListW into a buffer of 260 characters: true and *path set (no trailing
  // backslash, except for a drive root) on success; *path is not touched on failure.
  virtual bool Path(Text* path) = 0;
};

// "shfolder.dll" with its "SHGetFolderPathW"; released when the object goes away.
class ShfolderLibrary {
 public:
  virtual ~ShfolderLibrary() = default;
  // SHGetFolderPathW(no window, csidl, no token, flags 0) into 260 characters: true and *path set
  // only when it returns S_OK (S_FALSE, a missing folder, is a failure); *path is not touched
  // otherwise.
  virtual bool FolderPath(int32_t csidl, Text* path) = 0;
};

// The members of SHELLEXECUTEINFOW that a caller chooses; cbSize is the structure's size and
// every other member (the owner window included) is zero.
struct ShellExecuteInfo {
  uint32_t mask = 0;
  Text verb;
  Text file;
  Text parameters;  // empty: none
  Text directory;   // empty: none, the current folder
  int32_t show = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // SHGetSpecialFolderLocation(no window, csidl): null when it does not succeed.
  virtual std::unique_ptr<ItemIdList> SpecialFolderLocation(int32_t csidl) = 0;
  // "SHGetFolderPathW" of shfolder.dll from the system folder: null when the library or the
  // export is missing.
  virtual std::unique_ptr<ShfolderLibrary> LoadShfolder() = 0;
  // The major version of a shell library: loads it from the system folder; when it exports
  // "DllGetVersion", the major field of a 20-byte DLLVERSIONINFO it fills (0 when the call fails);
  // otherwise (also when it does not load) the high 16 bits of the most significant word of the
  // file version of the name, 0 when there is none. The library is released again.
  virtual uint32_t LibraryMajorVersion(TextView name) = 0;
  // ShellExecuteW(no owner window, operation, file, parameters, directory, show), an empty
  // parameters or directory text passed as none. Returns what it returns, as a number: above
  // kShellExecuteErrorLimit when the file was opened (a batch file: its interpreter started),
  // otherwise the error (kSeErrFileNotFound for a missing file).
  virtual uint32_t ShellExecute(TextView operation, TextView file, TextView parameters,
                                TextView directory, int32_t show) = 0;
  // ShellExecuteExW with those members. When it fails: false, *lastError = GetLastError() right
  // after the call, *exitCode untouched. When it succeeds: true; if the shell returned a process
  // handle (it does with SEE_MASK_NOCLOSEPROCESS unless no new process was needed), waits for
  // that process without a time limit and without dispatching window messages, reads its exit
  // code with GetExitCodeProcess into *exitCode and closes the handle. Without a process handle,
  // or when the exit code cannot be read, *exitCode is not touched.
  virtual bool ShellExecuteExAndWait(const ShellExecuteInfo& info, uint32_t* exitCode,
                                     uint32_t* lastError) = 0;
  // The same, waiting for the process at most milliseconds and not reading its exit code: true
  // once the shell opened the file and the process (if any) ended or the time passed;
  // *gotProcess tells whether the shell handed back a process to wait for.
  virtual bool ShellExecuteExWithin(const ShellExecuteInfo& info, uint32_t milliseconds,
                                    uint32_t* lastError, bool* gotProcess) = 0;
};

}  // namespace prereq
