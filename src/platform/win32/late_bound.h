// A function of a system library bound at its first call rather than at start-up.
#pragma once

#include <cstdint>

namespace prereq::win32 {

// Where libraries come from: only the system folder. The program's own folder is the package's
// extraction folder or wherever the main setup was saved, and the loader looks there first for a
// bare name: a library planted there would run before any check.

// Start-up, before anything loads a library: SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)
// where kernel32 has it, so that every later load by a bare name, also those the system makes
// for the program (the shell's, COM's), searches the system folder only. False where the call is
// missing (Windows before 8 without its loader update) or fails.
bool SearchOnlyTheSystemFolderForLibraries();

// Loads a system library by its bare name from the system folder only: LoadLibraryExW with
// LOAD_LIBRARY_SEARCH_SYSTEM32, or by its full path in the system folder (GetSystemDirectoryW)
// where the loader does not know that flag. The module handle (an HMODULE), or null with *error
// the loader's reason (ERROR_MOD_NOT_FOUND when it left none).
void* LoadSystemLibrary(const wchar_t* name, uint32_t* error);
// The full-path form of the above, which older loaders take; on its own for the contract suite.
void* LoadSystemLibraryByPath(const wchar_t* name);

// The address of one export, looked up by the first call and kept (its library loaded by
// LoadSystemLibrary): loading shell32, shlwapi,
// msi or wininet costs every run start-up time that most runs never use, and a library that is
// missing must not keep the program from starting. Threads may race on the first call: each one
// that finds nothing published binds for itself (loading a library again only raises its count)
// and the first to publish wins, so every caller gets the real address or the one failure.
// Made with constant initialisation, so a file-scope or function-local object needs no guard.
// A bound library stays loaded for the run.
class LateBinding {
 public:
  constexpr LateBinding(const wchar_t* library, const char* name)
      : library_(library), name_(name) {}
  LateBinding(const LateBinding&) = delete;
  LateBinding& operator=(const LateBinding&) = delete;

  // The export's address; null when the library or the export cannot be had, and then *error
  // (when given) is the system's reason (ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND when it
  // left none). Every call gives the answer of the first binding that was published.
  void* Address(uint32_t* error);

 private:
  void* Bind(uint32_t* error) const;

  const wchar_t* library_;
  const char* name_;
  // Null until published; then the address, or the failure mark with error_ written before it.
  void* volatile published_ = nullptr;
  volatile long error_ = 0;
};

// The binding typed as the export's own signature (decltype(&TheSystemFunction)).
template <typename Function>
class LateBound {
 public:
  constexpr LateBound(const wchar_t* library, const char* name) : binding_(library, name) {}
  // Null when the function cannot be had; the caller fails as the call would.
  Function Get(uint32_t* error = nullptr) {
    return reinterpret_cast<Function>(binding_.Address(error));
  }

 private:
  LateBinding binding_;
};

}  // namespace prereq::win32
