/*
 * Reaches the Windows shell for folder paths, library versions and program launches. Shell
 * functions are looked up by DLL and export name through LateBound, and a null lookup turns into
 * the calling method's ordinary failure result. Folder paths come by two routes: an item list that
 * is later asked for its path, or a function pointer from shfolder.dll wrapped in an object. The
 * two ShellExecuteEx methods share ExecuteAndWait and differ in their time limit and in which
 * result they drop.
 */
#include "platform/win32/shell_win32.h"

#include <vector>

#include "platform/win32/version_info_win32.h"
#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

// Five 4-byte fields make 20. DllGetVersion tells record versions apart by cbSize, so a larger
// record would ask for a different one.
static_assert(sizeof(DLLVERSIONINFO) == 20, "the version record DllGetVersion expects");
#ifndef _WIN64
// Fifteen 4-byte fields make 60. The check is left out of 64-bit builds, where pointers and
// handles take 8 bytes.
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "the launch request of a 32-bit program");
#endif

LateBound<decltype(&SHGetMalloc)> g_shGetMalloc{L"shell32.dll", "SHGetMalloc"};
LateBound<decltype(&SHGetPathFromIDListW)> g_shGetPathFromIdList{L"shell32.dll",
                                                                 "SHGetPathFromIDListW"};
LateBound<decltype(&SHGetSpecialFolderLocation)> g_shGetSpecialFolderLocation{
    L"shell32.dll", "SHGetSpecialFolderLocation"};
LateBound<decltype(&ShellExecuteW)> g_shellExecute{L"shell32.dll", "ShellExecuteW"};
LateBound<decltype(&ShellExecuteExW)> g_shellExecuteEx{L"shell32.dll", "ShellExecuteExW"};

// Takes over the item list passed in. Copying is deleted because two owners would free the same
// list.
class Win32ItemIdList final : public ItemIdList {
 public:
  explicit Win32ItemIdList(LPITEMIDLIST list) : list_(list) {}
  ~Win32ItemIdList() override {
    // The list belongs to the shell's allocator, not to the C runtime's heap.
    IMalloc* allocator = nullptr;
    auto shGetMalloc = g_shGetMalloc.Get();
    if (shGetMalloc != nullptr && SUCCEEDED(shGetMalloc(&allocator)) && allocator != nullptr) {
      allocator->Free(list_);
      // SHGetMalloc hands out a counted reference, which this gives back once the list is freed.
      allocator->Release();
    }
  }
  Win32ItemIdList(const Win32ItemIdList&) = delete;
  Win32ItemIdList& operator=(const Win32ItemIdList&) = delete;

  // Writes *path only on success. An item with no place in the file system, such as a virtual
  // folder, gives false. The call takes no buffer size and expects room for MAX_PATH characters.
  bool Path(Text* path) override {
    wchar_t buffer[MAX_PATH] = {};
    auto shGetPathFromIdList = g_shGetPathFromIdList.Get();
    if (shGetPathFromIdList == nullptr || !shGetPathFromIdList(list_, buffer)) return false;
    *path = FromWide(buffer, wcslen(buffer));
    return true;
  }

 private:
  LPITEMIDLIST list_;
};

// Owns a module from LoadSystemLibrary; frees it once.
class OwnedModule {
 public:
  explicit OwnedModule(HMODULE module) : module_(module) {}
  ~OwnedModule() {
    // Null is allowed because LibraryMajorVersion wraps the load result before testing it.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  OwnedModule(const OwnedModule&) = delete;
  OwnedModule& operator=(const OwnedModule&) = delete;
  HMODULE Get() const { return module_; }

 private:
  HMODULE module_;
};

using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
LateBound<GetFolderPathFn> g_shGetFolderPath{L"shfolder.dll", "SHGetFolderPathW"};

// Made only by LoadShfolder after the lookup succeeded, so FolderPath calls function_ without a
// null test.
class Win32Shfolder final : public ShfolderLibrary {
 public:
  explicit Win32Shfolder(GetFolderPathFn function) : function_(function) {}

  bool FolderPath(int32_t csidl, Text* path) override {
    wchar_t buffer[MAX_PATH] = {};
    // Compared with S_OK rather than tested with SUCCEEDED: S_FALSE, the answer for a valid folder
    // id whose folder doesn't exist, must count as failure too.
    if (function_(nullptr, csidl, nullptr, 0, buffer) != S_OK) return false;
    *path = FromWide(buffer, wcslen(buffer));
    return true;
  }

 private:
  GetFolderPathFn function_;
};

// The high word of the file version's most significant word; 0 without a version resource.
uint32_t FileMajorVersion(TextView name) {
  Win32VersionInfo versionInfo;
  VersionBlock block;
  uint32_t versionMs = 0;
  uint32_t versionLs = 0;
  // The order matters: the block is queried only once ReadVersionBlock has returned 0 and filled
  // it.
  if (versionInfo.ReadVersionBlock(name, &block) != 0 ||
      !versionInfo.QueryFixedFileVersion(block, &versionMs, &versionLs)) {
    return 0;
  }
  // A version 6.2 file has 0x00060002 here, and the shift leaves 6.
  return versionMs >> 16;
}

}  // namespace

// Null covers a missing export, a failed call and a success without a list, so a returned object
// holds a non-null list.
std::unique_ptr<ItemIdList> Win32Shell::SpecialFolderLocation(int32_t csidl) {
  LPITEMIDLIST list = nullptr;
  auto shGetSpecialFolderLocation = g_shGetSpecialFolderLocation.Get();
  if (shGetSpecialFolderLocation == nullptr ||
      FAILED(shGetSpecialFolderLocation(nullptr, csidl, &list)) || list == nullptr) {
    return nullptr;
  }
  return std::make_unique<Win32ItemIdList>(list);
}

std::unique_ptr<ShfolderLibrary> Win32Shell::LoadShfolder() {
  GetFolderPathFn function = g_shGetFolderPath.Get();
  if (function == nullptr) return nullptr;
  return std::make_unique<Win32Shfolder>(function);
}

// Asks the library itself through DllGetVersion, and turns to the file's version resource only
// when the module can't be loaded or lacks that export.
uint32_t Win32Shell::LibraryMajorVersion(TextView name) {
  const std::wstring wideName = Wide(name);
  {
    uint32_t ignored = 0;
    // The inner block ends this object's life, so the module is released before FileMajorVersion
    // reads the file.
    OwnedModule module(static_cast<HMODULE>(LoadSystemLibrary(wideName.c_str(), &ignored)));
    auto getVersion = module.Get() == nullptr
                          ? nullptr
                          : ProcAddress<DLLGETVERSIONPROC>(module.Get(), "DllGetVersion");
    if (getVersion != nullptr) {
      DLLVERSIONINFO info = {};
      // Must be set before the call, since the library checks it to learn which record it was
      // given.
      info.cbSize = sizeof info;
      // An export that exists but fails gives 0 at once; the file version is not tried.
      return SUCCEEDED(getVersion(&info)) ? info.dwMajorVersion : 0;
    }
  }
  return FileMajorVersion(name);
}

// Follows ShellExecuteW's convention: above 32 means started, 32 or less is an error code.
uint32_t Win32Shell::ShellExecute(TextView operation, TextView file, TextView parameters,
                                  TextView directory, int32_t show) {
  const std::wstring wideOperation = Wide(operation);
  const std::wstring wideFile = Wide(file);
  const std::wstring wideParameters = Wide(parameters);
  const std::wstring wideDirectory = Wide(directory);
  auto shellExecute = g_shellExecute.Get();
  // This code is 32, so a missing export falls in the range callers already read as failure.
  if (shellExecute == nullptr) return SE_ERR_DLLNOTFOUND;
  HINSTANCE result = shellExecute(nullptr, wideOperation.c_str(), wideFile.c_str(),
                                  parameters.empty() ? nullptr : wideParameters.c_str(),
                                  directory.empty() ? nullptr : wideDirectory.c_str(), show);
  // Not a module handle: a number kept in one for compatibility with 16-bit Windows.
  return static_cast<uint32_t>(reinterpret_cast<INT_PTR>(result));
}

namespace {

// ShellExecuteExW, then a wait of up to milliseconds for the process it returned, if any, whose
// exit code goes to *exitCode when it ended.
bool ExecuteAndWait(const ShellExecuteInfo& info, DWORD milliseconds, uint32_t* exitCode,
                    uint32_t* lastError, bool* gotProcess) {
  // The request stores bare pointers into these strings, so they are named locals that outlive the
  // call.
  const std::wstring verb = Wide(info.verb);
  const std::wstring file = Wide(info.file);
  const std::wstring parameters = Wide(info.parameters);
  const std::wstring directory = Wide(info.directory);
  SHELLEXECUTEINFOW request = {};
  request.cbSize = sizeof request;
  // The shell fills hProcess only if the mask has SEE_MASK_NOCLOSEPROCESS. Without that flag there
  // is no process to wait for, and the function returns true straight after the launch.
  request.fMask = info.mask;
  request.lpVerb = verb.c_str();
  request.lpFile = file.c_str();
  request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  request.lpDirectory = directory.empty() ? nullptr : directory.c_str();
  request.nShow = info.show;
  auto shellExecuteEx = g_shellExecuteEx.Get();
  if (shellExecuteEx == nullptr) {
    *lastError = ERROR_PROC_NOT_FOUND;
    return false;
  }
  if (!shellExecuteEx(&request)) {
    *lastError = GetLastError();
    return false;
  }
  OwnedHandle process(request.hProcess);
  *gotProcess = process.Get() != nullptr;
  // On a timeout the process keeps running, *exitCode stays as the caller set it and the result is
  // still true: it reports the launch, not the ending.
  if (process.Get() != nullptr &&
      WaitForSingleObject(process.Get(), milliseconds) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(process.Get(), &code)) *exitCode = code;
  }
  return true;
}

}  // namespace

// Waits without limit. *exitCode is untouched when no process handle came back, so a caller that
// must notice this sets it beforehand.
bool Win32Shell::ShellExecuteExAndWait(const ShellExecuteInfo& info, uint32_t* exitCode,
                                       uint32_t* lastError) {
  bool ignored = false;
  return ExecuteAndWait(info, INFINITE, exitCode, lastError, &ignored);
}

// Drops the exit code. True with *gotProcess set doesn't tell whether the process ended in time.
// If the launch fails, *gotProcess is not written.
bool Win32Shell::ShellExecuteExWithin(const ShellExecuteInfo& info, uint32_t milliseconds,
                                      uint32_t* lastError, bool* gotProcess) {
  uint32_t ignored = 0;
  return ExecuteAndWait(info, milliseconds, &ignored, lastError, gotProcess);
}

}  // namespace prereq::win32
