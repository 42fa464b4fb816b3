/*
 * Turns a folder property name into a path by trying sources in a fixed order: the system's own
 * answers and the module path first, then the shell table. A name from the table goes to the
 * shell, and when that gives no item list, to shfolder and then to environment variables. A source
 * that fails returns false and leaves *value alone, so the next one can be tried. The module's
 * folder, the shfolder library and the shell version are found on first use and kept.
 */
#include "machine/folder_properties.h"

#include "base/paths.h"

namespace prereq {
namespace {

// GetEnvironmentVariableW into this many characters: a longer value does not fit and is not read.
constexpr size_t kFallbackBufferChars = 260;

// The first three characters of the Windows directory name its volume ("C:\").
constexpr size_t kVolumeChars = 3;

// Non-empty, or the name stays unresolved.
bool Resolved(Text folder, Text* value) {
  if (folder.empty()) return false;
  *value = std::move(folder);
  return true;
}

}  // namespace

// ProgramFiles64Folder is also a special name; this row is reached when ProgramW6432 gives
// nothing, and then means the same folder as ProgramFilesFolder. The size 14 is repeated in the
// header, so a new row changes both places.
const ShellFolderRow kShellFolderTable[14] = {
    {u"ProgramFilesFolder", win::kCsidlProgramFiles},
    {u"CommonFilesFolder", win::kCsidlProgramFilesCommon},
    {u"DesktopFolder", win::kCsidlDesktopDirectory},
    {u"AllUsersDesktopFolder", win::kCsidlCommonDesktopDirectory},
    {u"AppDataFolder", win::kCsidlAppData},
    {u"FavoritesFolder", win::kCsidlFavorites},
    {u"StartMenuFolder", win::kCsidlStartMenu},
    {u"ProgramMenuFolder", win::kCsidlPrograms},
    {u"StartupFolder", win::kCsidlStartup},
    {u"FontsFolder", win::kCsidlFonts},
    {u"LocalAppDataFolder", win::kCsidlLocalAppData},
    {u"CommonAppDataFolder", win::kCsidlCommonAppData},
    {u"ProgramFiles64Folder", win::kCsidlProgramFiles},
    {u"ProgramFiles", win::kCsidlProgramFiles},
};

const ShellFolderRow* FindShellFolder(TextView name) {
  for (const ShellFolderRow& row : kShellFolderTable) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

bool IsFolderPropertyName(TextView name) {
  for (TextView special : kSpecialFolderNames) {
    if (name == special) return true;
  }
  return FindShellFolder(name) != nullptr;
}

// A special name that fails is still looked up in the table. Of the six, just ProgramFiles64Folder
// has a row there, so for the others the failure is final.
bool FolderProperties::ResolveFolderProperty(TextView name, Text* value) {
  if (ResolveSpecialName(name, value)) return true;
  const ShellFolderRow* row = FindShellFolder(name);
  return row != nullptr && ResolveShellFolder(*row, value);
}

bool FolderProperties::ResolveSpecialName(TextView name, Text* value) {
  Environment& environment = platform_.environment;
  if (name == kProgramFiles64Folder) {
    // Only 64-bit Windows sets ProgramW6432; elsewhere the table gives the one program folder.
    Text folder;
    return environment.Variable(u"ProgramW6432", &folder) &&
           Resolved(EnsureTrailingBackslash(folder), value);
  }
  if (name == kSystemFolder) {
    const Text folder = environment.SystemDirectory();
    // Tested before the backslash is added, because a lone backslash would pass Resolved as a
    // folder.
    return !folder.empty() && Resolved(folder + u"\\", value);
  }
  if (name == kWindowsFolder) {
    const Text folder = environment.WindowsDirectory();
    return !folder.empty() && Resolved(folder + u"\\", value);
  }
  if (name == kWindowsVolume) {
    // "C:\WINDOWS" gives "C:\"; an empty directory gives an empty text, which Resolved turns down.
    return Resolved(environment.WindowsDirectory().substr(0, kVolumeChars), value);
  }
  if (name == kTempFolder) return Resolved(platform_.files.TempPath(), value);
  if (name == kSetupExeDir) return Resolved(SetupExeDir(), value);
  return false;
}

bool FolderProperties::ResolveShellFolder(const ShellFolderRow& row, Text* value) {
  std::unique_ptr<ItemIdList> list = platform_.shell.SpecialFolderLocation(row.csidl);
  if (list != nullptr) {
    // The shell knows the folder: its answer is final, found or not.
    Text path;
    return list->Path(&path) && Resolved(EnsureTrailingBackslash(path), value);
  }
  if (ResolveFromShfolder(row.csidl, value)) return true;
  return ResolveFromEnvironment(row.name, value);
}

bool FolderProperties::ResolveFromShfolder(int32_t csidl, Text* value) {
  ShfolderLibrary* shfolder = Shfolder();
  Text path;
  return shfolder != nullptr && shfolder->FolderPath(csidl, &path) &&
         Resolved(EnsureTrailingBackslash(path), value);
}

bool FolderProperties::ResolveFromEnvironment(TextView name, Text* value) {
  // Stays null for a name without a fallback variable, which then fails below.
  const char16_t* variable = nullptr;
  if (name == u"ProgramFilesFolder" || name == u"ProgramFiles") variable = u"PROGRAMFILES";
  if (name == u"AppDataFolder") variable = u"APPDATA";
  // A version 5 shell knows these folders; its failure is not second-guessed.
  if (variable == nullptr || ShellIsVersion5()) return false;
  Text folder;
  // The longest value taken has 259 characters, since the buffer must also hold the ending null.
  if (!platform_.environment.Variable(variable, &folder) || folder.empty() ||
      folder.size() >= kFallbackBufferChars) {
    return false;
  }
  *value = folder + u"\\";
  return true;
}

const Text& FolderProperties::SetupExeDir() {
  return setupExeDir_.Get([this] {
    const Text path = platform_.process.ModulePath();
    const size_t slash = path.rfind(u'\\');
    // The slash is kept: in "C:\Setup\setup.exe" it is at index 8, so the first 9 characters,
    // "C:\Setup\", are the folder. Without a backslash the text is empty and SETUPEXEDIR stays
    // unresolved.
    return slash == Text::npos ? Text() : path.substr(0, slash + 1);
  });
}

// The cache keeps ownership, so a caller must not free the pointer.
ShfolderLibrary* FolderProperties::Shfolder() {
  return shfolder_.Get([this] { return platform_.shell.LoadShfolder(); }).get();
}

bool FolderProperties::ShellIsVersion5() {
  return shellIsVersion5_.Get([this] {
    Shell& shell = platform_.shell;
    return shell.LibraryMajorVersion(u"Shlwapi.dll") >= 5 ||
           shell.LibraryMajorVersion(u"Shell32.dll") >= 5;
  });
}

}  // namespace prereq
