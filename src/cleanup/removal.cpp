#include "cleanup/removal.h"

#include "base/file_system.h"
#include "base/paths.h"
#include "base/resolved_path.h"
#include "config/general_options.h"
#include "text/text_format.h"

namespace prereq {
namespace {

constexpr int kScriptNameAttempts = 16;

// The non-empty tokens between separators, in order.
std::vector<Text> SplitCleanupFiles(TextView list) {
  std::vector<Text> tokens;
  while (!list.empty()) {
    const size_t end = list.find(kCleanupFilesSeparator);
    if (end != 0) tokens.emplace_back(list.substr(0, end));
    if (end == TextView::npos) break;
    list.remove_prefix(end + 1);
  }
  return tokens;
}

TextView WithoutTrailingBlanksAndDots(TextView component) {
  size_t end = component.size();
  while (end > 0 && (component[end - 1] == u' ' || component[end - 1] == u'.')) --end;
  return component.substr(0, end);
}

// Whether the components of a path below a folder name something there: false when one of them
// is made of dots and blanks only, or when none is left once Windows has trimmed them.
bool NamesSomethingBelow(TextView rest) {
  bool named = false;
  while (true) {
    // Windows takes '/' for a separator as well.
    const size_t end = rest.find_first_of(u"\\/");
    const TextView component = rest.substr(0, end);
    if (!WithoutTrailingBlanksAndDots(component).empty()) {
      named = true;
    } else if (component.find(u'.') != TextView::npos) {
      return false;
    }
    if (end == TextView::npos) return named;
    rest.remove_prefix(end + 1);
  }
}

// Removes the folder and then its parents while they are empty and strictly inside the cleanup
// folder; the cleanup folder itself and everything outside it stay.
void RemoveEmptyFoldersInside(Files& files, Text folder, TextView cleanupFolder) {
  while (IsInsideCleanupFolder(folder, cleanupFolder)) {
    files.RemoveDirectory(folder);
    folder = FolderOfPath(folder);
  }
}

// A path inside double quotes in a batch file: the command interpreter expands "%..." even there,
// and reads "%%" as one percent sign.
std::string BatchQuoted(std::string_view path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string DecimalAnsi(uint32_t value) {
  std::string digits;
  for (char16_t c : UnsignedDecimal(value)) digits.push_back(static_cast<char>(c));
  return digits;
}

// The ANSI form of a path, or empty when a character has none: it would turn into '?', a wildcard
// for del.
std::string ExactAnsi(Platform& platform, TextView path) {
  bool exact = false;
  std::string ansi = platform.systemInfo.ToAnsi(path, &exact);
  return exact ? ansi : std::string();
}

// The script's own path as the interpreter reads it: the ANSI form of the path, or of its short
// path when a character has no exact ANSI form (a '?' in its place would leave the script behind);
// empty when neither converts exactly.
std::string ExactAnsiPathOf(Platform& platform, const Text& path) {
  std::string ansi = ExactAnsi(platform, path);
  if (!ansi.empty()) return ansi;
  const Text shortPath = platform.files.ShortPathName(path);
  if (shortPath.empty()) return std::string();
  return ExactAnsi(platform, shortPath);
}

}  // namespace

bool IsInsideCleanupFolder(TextView path, TextView folder) {
  if (folder.empty() || path.substr(0, folder.size()) != folder) return false;
  TextView rest = path.substr(folder.size());
  if (folder.back() != u'\\') {
    if (rest.empty() || rest[0] != u'\\') return false;
    rest.remove_prefix(1);
  }
  return NamesSomethingBelow(rest);
}

void AddSelfRemovalItem(RemovalLists& lists, TextView path, bool folder, Platform& platform) {
  for (const SelfRemovalItem& item : lists.self) {
    if (item.path == path) return;
  }
  SelfRemovalItem item;
  item.folder = folder;
  const Text shortPath = path.empty() ? Text() : platform.files.ShortPathName(path);
  if (!shortPath.empty()) {
    std::string ansi = ExactAnsi(platform, shortPath);
    if (!ansi.empty()) {
      item.shortPath = std::move(ansi);
      item.path = Text(path);
    }
  }
  lists.self.push_back(std::move(item));
}

void BuildRemovalLists(RemovalLists& lists, const IniFile& ini, TextView chainerPath,
                       TextView iniPath, Platform& platform) {
  const ChainerSection section = ReadChainerSection(ini);
  // Without the chainer's section nothing at all is removed, not even the configuration file.
  if (!section.present) return;

  lists.self.clear();
  lists.cleanupFolder = section.cleanupFolders;
  for (Text& token : SplitCleanupFiles(section.cleanupFiles)) {
    if (PathExists(platform.files, token) && IsInsideCleanupFolder(token, lists.cleanupFolder)) {
      lists.files.push_back(std::move(token));
    }
  }
  lists.files.emplace_back(iniPath);

  AddSelfRemovalItem(lists, chainerPath, false, platform);
  if (!IsInsideCleanupFolder(chainerPath, lists.cleanupFolder)) return;
  for (Text folder = FolderOfPath(chainerPath); IsInsideCleanupFolder(folder, lists.cleanupFolder);
       folder = FolderOfPath(folder)) {
    AddSelfRemovalItem(lists, folder, true, platform);
  }
}

void RemoveAtExit(const RemovalLists& lists, Platform& platform) {
  Files& files = platform.files;
  for (const Text& path : lists.files) {
    // A link on the way leads out of the cleanup folder: the file behind it is not ours.
    if (ReparsePointOnTheWay(files, lists.cleanupFolder, FolderOfPath(path))) continue;
    files.DeleteFile(path);
    RemoveEmptyFoldersInside(files, FolderOfPath(path), lists.cleanupFolder);
  }
  for (const SelfRemovalItem& item : lists.self) {
    if (item.shortPath.empty()) continue;
    // A folder may still hold the one item removed before it; anything more and it stays.
    const int32_t allowed = files.PathIsDirectory(item.path) ? 1 : 0;
    if (CountFolderEntries(files, item.path) > allowed) continue;
    WriteRemovalScript(item, platform);
  }
}

std::string RemovalScriptText(std::string_view itemPath, std::string_view scriptPath, bool folder) {
  const std::string item = BatchQuoted(itemPath);
  const std::string script = BatchQuoted(scriptPath);
  std::string text;
  text += "@echo off \r\n";
  // '!' in a name must stay a letter even where delayed expansion is on by default.
  text += "setlocal EnableExtensions DisableDelayedExpansion\r\n";
  text += "set n=0\r\n";
  text += "ATTRIB -r " + item + " \r\n";
  text += ":try \r\n";
  text += (folder ? "rd " : "del ") + item + " \r\n";
  text += "if not exist " + item + " goto done\r\n";
  // About a second between tries, and an end: the item may never become removable.
  text += "set /a n+=1\r\n";
  text += "if %n% geq " + DecimalAnsi(kRemovalScriptTries) + " goto done\r\n";
  text += "ping -n 2 127.0.0.1 >nul\r\n";
  text += "goto try\r\n";
  text += ":done\r\n";
  text += "ATTRIB -r " + script + " \r\n";
  text += "del " + script + " | cls";
  return text;
}

void WriteRemovalScript(const SelfRemovalItem& item, Platform& platform) {
  if (item.shortPath.empty()) return;
  Files& files = platform.files;
  const Text reserved = ReserveTempFileName(files, u"EXE");
  if (reserved.empty()) return;
  // A reserved name is free again once its file is deleted, so two scripts made within one tick
  // of the clock get the same name: a script is never written over another, it takes a number.
  Text scriptPath;
  std::unique_ptr<FileHandle> file;
  for (int attempt = 0; attempt < kScriptNameAttempts && !file; ++attempt) {
    scriptPath = reserved + (attempt == 0 ? Text() : u"-" + SignedDecimal(attempt)) + u".bat";
    uint32_t error = 0;
    file = files.CreateFile(scriptPath, win::kGenericWrite, 0, win::kCreateNew,
                            win::kFileAttributeNormal, &error);
    if (!file && error != win::kErrorFileExists) return;
  }
  if (!file) return;
  const std::string ownPath = ExactAnsiPathOf(platform, scriptPath);
  const std::string text = RemovalScriptText(item.shortPath, ownPath, item.folder);
  uint32_t written = 0;
  const bool whole = !ownPath.empty() &&
                     file->Write(text.data(), static_cast<uint32_t>(text.size()), &written) &&
                     written == text.size();
  file.reset();
  // A script that could not delete itself is not started; a cut-off one could end inside a path
  // and act on another name.
  if (!whole) {
    files.DeleteFile(scriptPath);
    return;
  }
  // The interpreter's working folder is held open while it runs: it sits in the temporary folder
  // beside the script, outside the chainer's folders and outside the main setup's, which the main
  // setup may delete as soon as the chainer has ended.
  platform.shell.ShellExecute(u"open", scriptPath, u"", FolderOfPath(scriptPath), win::kSwHide);
}

}  // namespace prereq
