/*
 * Implements file, folder, path and drive queries on the wide Win32 calls, converting each path
 * with Wide and each answer with FromWide. CreateFile hands out a Win32File that owns its handle
 * and remembers the error of its last failed call; the other methods leave no handle open. Failure
 * is told in one of three ways: a Win32 code with 0 for success, false, or an empty text. Queries
 * whose answer may outgrow MAX_PATH retry with the size the system asked for.
 */
#include "platform/win32/files_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

class Win32File final : public FileHandle {
 public:
  // Takes over the handle, which must be a valid one; OwnedHandle keeps it from here on.
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  // At the end of a file on disk the read succeeds with *read at 0, so true alone does not mean
  // that data came.
  bool Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    DWORD got = 0;
    BOOL ok = ReadFile(handle_.Get(), buffer, bytes, &got, nullptr);
    *read = got;
    return Kept(ok != FALSE);
  }
  bool Write(const void* buffer, uint32_t bytes, uint32_t* written) override {
    DWORD put = 0;
    BOOL ok = WriteFile(handle_.Get(), buffer, bytes, &put, nullptr);
    *written = put;
    return Kept(ok != FALSE);
  }
  bool Seek(uint32_t offset) override {
    // A 32-bit move reports INVALID_SET_FILE_POINTER only together with a non-zero last error.
    SetLastError(0);
    DWORD pos = SetFilePointer(handle_.Get(), static_cast<LONG>(offset), nullptr, FILE_BEGIN);
    return Kept(!(pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR));
  }
  bool SeekToEnd() override {
    // Without the high part a move to a position past 4 GiB fails and leaves the pointer.
    LONG high = 0;
    // Position 0xFFFFFFFF is a valid low half, so an error left by an earlier call must not make
    // it look like a failure.
    SetLastError(0);
    DWORD pos = SetFilePointer(handle_.Get(), 0, &high, FILE_END);
    return Kept(!(pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR));
  }
  bool Flush() override { return Kept(FlushFileBuffers(handle_.Get()) != FALSE); }
  // Gives the size modulo 4 GiB: a file of 5 GiB answers 1 GiB. A failure answers
  // INVALID_FILE_SIZE and is not kept for LastError.
  uint32_t SizeLow() override { return GetFileSize(handle_.Get(), nullptr); }
  bool Size(uint64_t* size) override {
    // With the high part asked for, INVALID_FILE_SIZE is a failure only with a last error.
    DWORD high = 0;
    SetLastError(0);
    // The halves are joined below: high 1 and low 5 make 4294967301.
    const DWORD low = GetFileSize(handle_.Get(), &high);
    if (!Kept(!(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR))) return false;
    *size = (uint64_t{high} << 32) | low;
    return true;
  }
  // A later success does not clear the code, so it has meaning only right after a call that
  // returned false.
  uint32_t LastError() const override { return lastError_; }
  // The handle is lent, not given: this object still closes it.
  uintptr_t SystemHandle() const override { return reinterpret_cast<uintptr_t>(handle_.Get()); }

 private:
  // Keeps the error of a failed call, read right after it.
  bool Kept(bool ok) {
    if (!ok) lastError_ = GetLastError();
    return ok;
  }

  OwnedHandle handle_;
  uint32_t lastError_ = 0;
};

// Owns a search handle of FindFirstFileW; closes it with FindClose.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (Valid()) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  // FindFirstFileW reports failure with INVALID_HANDLE_VALUE, not with null.
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

FindEntry EntryOf(const WIN32_FIND_DATAW& data) {
  FindEntry entry;
  entry.attributes = data.dwFileAttributes;
  entry.sizeLow = data.nFileSizeLow;
  entry.sizeHigh = data.nFileSizeHigh;
  entry.name = FromWide(data.cFileName, wcsnlen(data.cFileName, MAX_PATH));
  return entry;
}

}  // namespace

std::unique_ptr<FileHandle> Win32Files::CreateFile(TextView path, uint32_t access, uint32_t share,
                                                   uint32_t disposition, uint32_t attributes,
                                                   uint32_t* lastError) {
  HANDLE h =
      CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition, attributes, nullptr);
  *lastError = GetLastError();
  // *lastError is set on success too: a disposition that creates or opens gives
  // ERROR_ALREADY_EXISTS with a good handle when the file was there. Only the null result means
  // failure.
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(h);
}

// Answers with the first match only; *entry is untouched when there is none.
bool Win32Files::FindFirst(TextView pattern, FindEntry* entry) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Wide(pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  *entry = EntryOf(data);
  return true;
}

// Appends to *entries without clearing it, and entries found before an error stay there. A
// wildcard such as * also yields the . and .. entries. A pattern without a match returns the error
// of the search, not 0.
uint32_t Win32Files::ListFolder(TextView pattern, std::vector<FindEntry>* entries) {
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW(Wide(pattern).c_str(), &data));
  if (!find.Valid()) return GetLastError();
  do {
    entries->push_back(EntryOf(data));
  } while (FindNextFileW(find.Get(), &data));
  // Read before the destructor of find runs, because FindClose could replace the error that ended
  // the loop.
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// Makes only the last folder of the path; one that is already there gives ERROR_ALREADY_EXISTS,
// which the caller has to judge.
uint32_t Win32Files::CreateDirectory(TextView path) {
  if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return 0;
  return GetLastError();
}

// Succeeds only for an empty folder.
bool Win32Files::RemoveDirectory(TextView path) {
  return RemoveDirectoryW(Wide(path).c_str()) != FALSE;
}

bool Win32Files::DeleteFile(TextView path) { return DeleteFileW(Wide(path).c_str()) != FALSE; }

// Fails when the target exists; MoveOver is the one that replaces it.
uint32_t Win32Files::MoveFile(TextView from, TextView to) {
  if (MoveFileW(Wide(from).c_str(), Wide(to).c_str())) return 0;
  return GetLastError();
}

// Write-through makes the call return only once the move is on disk. Copying is not allowed for,
// so a file cannot be moved to another volume this way.
uint32_t Win32Files::MoveOver(TextView from, TextView to) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return GetLastError();
}

// The current folder belongs to the whole process, so this also changes what FullPathName makes of
// relative paths.
bool Win32Files::SetCurrentDirectory(TextView path) {
  return SetCurrentDirectoryW(Wide(path).c_str()) != FALSE;
}

Text Win32Files::CurrentDirectory() {
  // The returned length includes the terminator when the buffer is too small: grow and retry.
  std::wstring buffer(MAX_PATH, L'\0');
  // A folder of 300 characters answers 301 to the first call and 300 to the second, which has room
  // for 301. Further rounds cover a change of folder between calls.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return Text();
    if (n < buffer.size()) return FromWide(buffer.data(), n);
    buffer.assign(n, L'\0');
  }
  return Text();
}

Text Win32Files::TempPath() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buffer);
  if (n == 0 || n >= MAX_PATH) return Text();
  return FromWide(buffer, n);
}

// With unique at 0 the system picks a free name and creates the file; any other number only forms
// the name. *lastError is written on success as well and counts only when the result is empty.
Text Win32Files::TempFileName(TextView folder, TextView prefix, uint32_t unique,
                              uint32_t* lastError) {
  wchar_t buffer[MAX_PATH];
  UINT n = GetTempFileNameW(Wide(folder).c_str(), Wide(prefix).c_str(), unique, buffer);
  if (lastError != nullptr) *lastError = GetLastError();
  if (n == 0) return Text();
  return FromWide(buffer, wcsnlen(buffer, MAX_PATH));
}

uint32_t Win32Files::LogicalDriveStrings(uint32_t bufferChars, Text* roots) {
  std::wstring buffer(bufferChars, L'\0');
  DWORD n = GetLogicalDriveStringsW(bufferChars, buffer.data());
  if (n != 0 && n <= bufferChars) *roots = FromWide(buffer.data(), n);
  return n;
}

uint32_t Win32Files::DriveType(TextView root) { return GetDriveTypeW(Wide(root).c_str()); }

bool Win32Files::DiskFreeSpace(TextView folder, uint64_t* bytes) {
  ULARGE_INTEGER freeToCaller{};
  // This is the space open to the calling user, which a disk quota can make smaller than the free
  // space of the volume.
  if (!GetDiskFreeSpaceExW(Wide(folder).c_str(), &freeToCaller, nullptr, nullptr)) return false;
  *bytes = freeToCaller.QuadPart;
  return true;
}

// The path must exist, since the short names are read from the file system; otherwise the result
// is empty.
Text Win32Files::ShortPathName(TextView path) {
  // When the buffer is too small the answer is the size it needs, terminator included.
  const std::wstring longPath = Wide(path);
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD n = GetShortPathNameW(longPath.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return Text();
    if (n < buffer.size()) return FromWide(buffer.data(), n);
    buffer.assign(n, L'\0');
  }
  return Text();
}

// Works on the text and the current folder alone, so the path need not exist.
Text Win32Files::FullPathName(TextView path) {
  // When the buffer is too small the answer is the size it needs, terminator included.
  const std::wstring given = Wide(path);
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD n =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return Text();
    if (n < buffer.size()) return FromWide(buffer.data(), n);
    buffer.assign(n, L'\0');
  }
  return Text();
}

// Two paths name the same file when all three numbers agree. The backup flag is what lets a folder
// be opened too.
bool Win32Files::IdentityOf(TextView path, FileIdentity* identity) {
  // No access asked: the identity can be read of a file that others hold open without sharing.
  HANDLE handle =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  const BOOL read = GetFileInformationByHandle(handle, &info);
  // Closed before the result is tested, so both outcomes leave no handle behind.
  CloseHandle(handle);
  if (!read) return false;
  identity->volumeSerial = info.dwVolumeSerialNumber;
  identity->indexHigh = info.nFileIndexHigh;
  identity->indexLow = info.nFileIndexLow;
  return true;
}

bool Win32Files::PathIsDirectory(TextView path) {
  // One binding serves all calls; if the export cannot be had, every path is reported as no
  // directory.
  static LateBound<decltype(&PathIsDirectoryW)> pathIsDirectory{L"shlwapi.dll", "PathIsDirectoryW"};
  auto function = pathIsDirectory.Get();
  return function != nullptr && function(Wide(path).c_str()) != FALSE;
}

}  // namespace prereq::win32
