// Folder properties such as "WindowsFolder" or "ProgramFilesFolder", resolved to folders of this
// machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/computed_once.h"
#include "platform/platform.h"

namespace prereq {

struct ShellFolderRow {
  const char16_t* name;
  int32_t csidl;
};

// The folder properties that the shell resolves, searched in this order.
extern const ShellFolderRow kShellFolderTable[14];

// The row of that exact (case-sensitive) name, or null.
const ShellFolderRow* FindShellFolder(TextView name);

// The folder properties resolved from the system and the chainer's own path before the shell
// table is asked.
inline constexpr TextView kProgramFiles64Folder = u"ProgramFiles64Folder";
inline constexpr TextView kSystemFolder = u"SystemFolder";
inline constexpr TextView kWindowsFolder = u"WindowsFolder";
inline constexpr TextView kWindowsVolume = u"WindowsVolume";
inline constexpr TextView kTempFolder = u"TempFolder";
inline constexpr TextView kSetupExeDir = u"SETUPEXEDIR";
inline constexpr TextView kSpecialFolderNames[] = {kProgramFiles64Folder, kSystemFolder,
                                                   kWindowsFolder,        kWindowsVolume,
                                                   kTempFolder,           kSetupExeDir};

// A name that ResolveFolderProperty knows (whether or not this machine then has that folder).
bool IsFolderPropertyName(TextView name);

// Resolves folder properties. Keeps, for its whole life, the chainer's folder, the shfolder
// library and the shell version answer, each found on first use and published once for every
// thread that resolves (see ComputedOnce); meant to live for the run.
class FolderProperties {
 public:
  explicit FolderProperties(Platform& platform) : platform_(platform) {}
  FolderProperties(const FolderProperties&) = delete;
  FolderProperties& operator=(const FolderProperties&) = delete;

  // True and *value set (a folder ending with a backslash, except "WindowsVolume" and
  // "TempFolder" exactly as the system gives them) when the name is resolved; *value is not
  // touched otherwise.
  bool ResolveFolderProperty(TextView name, Text* value);

  // Whether Shlwapi.dll or Shell32.dll has major version 5 or more; asked once.
  bool ShellIsVersion5();

 private:
  bool ResolveSpecialName(TextView name, Text* value);
  bool ResolveShellFolder(const ShellFolderRow& row, Text* value);
  bool ResolveFromShfolder(int32_t csidl, Text* value);
  bool ResolveFromEnvironment(TextView name, Text* value);
  const Text& SetupExeDir();
  ShfolderLibrary* Shfolder();

  Platform& platform_;
  ComputedOnce<Text> setupExeDir_;
  // Null when the library cannot be had; a second thread's copy is freed unused.
  ComputedOnce<std::unique_ptr<ShfolderLibrary>> shfolder_;
  ComputedOnce<bool> shellIsVersion5_;
};

}  // namespace prereq
