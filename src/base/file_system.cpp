#include "base/file_system.h"

#include "base/paths.h"

namespace prereq {
namespace {

// GetLogicalDriveStringsW's buffer; the list of 26 drives needs 105 characters.
constexpr uint32_t kDriveStringsChars = 100;
// A grown buffer is asked for again this many times at most, in case drives come and go.
constexpr int kDriveStringsAttempts = 3;

// Splits "C:\" NUL "D:\" NUL into its roots.
std::vector<Text> RootsOf(TextView list) {
  std::vector<Text> roots;
  while (!list.empty()) {
    const size_t end = list.find(u'\0');
    if (end != 0) roots.emplace_back(list.substr(0, end));
    if (end == TextView::npos) break;
    list.remove_prefix(end + 1);
  }
  return roots;
}

// The list of drive roots; when it does not fit, the system tells the size it needs and the call
// is repeated with that size.
Text LogicalDriveList(Files& files) {
  uint32_t chars = kDriveStringsChars;
  for (int attempt = 0; attempt < kDriveStringsAttempts; ++attempt) {
    Text list;
    const uint32_t n = files.LogicalDriveStrings(chars, &list);
    if (n == 0) return Text();
    if (n <= chars) return list;
    chars = n;
  }
  return Text();
}

}  // namespace

uint32_t CreateFolderTree(Files& files, TextView path, bool includeLast,
                          std::vector<Text>* created) {
  if (PathExists(files, path)) return 0;
  const std::vector<Text> components = SplitPath(path);
  if (components.empty()) return win::kErrorInvalidName;

  const bool unc = IsUncPath(path);
  const size_t end = includeLast ? components.size() : components.size() - 1;
  Text built = components[0];
  bool builtHere = false;  // the folder in built was made by this call
  uint32_t lastError = 0;
  for (size_t i = 1; i < end; ++i) {
    const Text candidate = built + u'\\' + components[i];
    const uint32_t error = files.CreateDirectory(candidate);
    if (error == 0) {
      if (created != nullptr) created->push_back(candidate);
      // A folder made inside the one that failed shows that failure did not matter (a UNC share).
      lastError = 0;
    } else {
      lastError = error;
      if (error != win::kErrorAlreadyExists && !unc) {
        // Undo only a folder this call made, and only while it is empty.
        if (builtHere) files.RemoveDirectory(built);
        break;
      }
    }
    builtHere = error == 0;
    built = candidate;
  }
  return lastError == win::kErrorAlreadyExists ? 0 : lastError;
}

void RemoveEmptyFolders(Files& files, TextView folder, TextView stop) {
  if (!stop.empty() && stop.back() == u'\\') stop.remove_suffix(1);
  if (stop.empty()) return;
  Text current(folder);
  while (current.size() > stop.size() && current.find(u'\\') != Text::npos) {
    files.RemoveDirectory(current);
    current = FolderOfPath(current);
  }
}

int32_t CountFolderEntries(Files& files, TextView folder) {
  std::vector<FindEntry> entries;
  files.ListFolder(Text(folder) + u"\\*", &entries);
  if (entries.empty()) return 0;
  return static_cast<int32_t>(entries.size()) - 2;
}

bool PathExists(Files& files, TextView path) {
  if (path.empty()) return false;
  if (path[0] != u'\\' && path.find(u':') == TextView::npos) return false;
  FindEntry entry;
  return files.FindFirst(path, &entry);
}

Text ReserveTempFileName(Files& files, TextView prefix) {
  const Text folder = TempFolderPath(files);
  if (folder.empty()) return Text();
  Text name = files.TempFileName(folder, prefix, 0, nullptr);
  if (!name.empty()) files.DeleteFile(name);
  return name;
}

std::vector<Text> FixedDriveRoots(Files& files) {
  std::vector<Text> fixed;
  for (Text& root : RootsOf(LogicalDriveList(files))) {
    if (files.DriveType(root) == win::kDriveFixed) fixed.push_back(std::move(root));
  }
  return fixed;
}

uint32_t FileSizeOf(Files& files, TextView path) {
  return static_cast<uint32_t>(FileSize64Of(files, path));
}

uint64_t FileSize64Of(Files& files, TextView path) {
  uint32_t error = 0;
  auto file = files.CreateFile(path, win::kGenericRead, 0, win::kOpenExisting,
                               win::kFileAttributeNormal, &error);
  uint64_t size = 0;
  return file && file->Size(&size) ? size : 0;
}

}  // namespace prereq
