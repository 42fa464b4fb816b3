#include "platform/win32/late_bound.h"

#include <string>

#include "platform/win32/win32_api.h"

static_assert(sizeof(long) == sizeof(LONG), "the error is published with the Interlocked calls");

namespace prereq::win32 {
namespace {

// What a binding that failed publishes: no export has this address.
const char kUnbound = 0;
void* const kUnboundMark = const_cast<char*>(&kUnbound);

// A failed call that left no error code still has to read as a failure.
uint32_t LastErrorOr(uint32_t fallback) {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}

// The system folder with its trailing backslash; empty when it cannot be had.
std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH];
  // The length without the terminator; more than the buffer when it is too small.
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring folder(buffer, length);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace

bool SearchOnlyTheSystemFolderForLibraries() {
  // Kernel32 itself: mapped from the system folder in every process, before the program's code.
  static LateBound<BOOL(WINAPI*)(DWORD)> setDefaultDllDirectories{L"kernel32.dll",
                                                                  "SetDefaultDllDirectories"};
  auto setDefault = setDefaultDllDirectories.Get();
  return setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

void* LoadSystemLibraryByPath(const wchar_t* name) {
  const std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  const std::wstring path = folder + name;
  // Its own imports are then searched from the system folder too, not from the program's.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* LoadSystemLibrary(const wchar_t* name, uint32_t* error) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // A loader that does not know the flag refuses the call as a bad parameter.
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    module = static_cast<HMODULE>(LoadSystemLibraryByPath(name));
  }
  if (module == nullptr) *error = LastErrorOr(ERROR_MOD_NOT_FOUND);
  return module;
}

void* LateBinding::Address(uint32_t* error) {
  // A full barrier: what the publisher wrote before its exchange is seen after this read.
  void* published = InterlockedCompareExchangePointer(&published_, nullptr, nullptr);
  if (published == nullptr) {
    uint32_t reason = 0;
    void* bound = Bind(&reason);
    if (bound == nullptr) {
      // The first failure's reason stays, whoever publishes the mark.
      InterlockedCompareExchange(&error_, static_cast<LONG>(reason), 0);
      bound = kUnboundMark;
    }
    void* earlier = InterlockedCompareExchangePointer(&published_, bound, nullptr);
    published = earlier != nullptr ? earlier : bound;
  }
  if (published != kUnboundMark) return published;
  if (error != nullptr) {
    *error = static_cast<uint32_t>(InterlockedCompareExchange(&error_, 0, 0));
  }
  return nullptr;
}

void* LateBinding::Bind(uint32_t* error) const {
  HMODULE module = static_cast<HMODULE>(LoadSystemLibrary(library_, error));
  if (module == nullptr) return nullptr;
  void* address = ProcAddress<void*>(module, name_);
  if (address == nullptr) {
    *error = LastErrorOr(ERROR_PROC_NOT_FOUND);
    FreeLibrary(module);
  }
  return address;
}

}  // namespace prereq::win32
