#include "engine/download_target.h"

#include "base/paths.h"

namespace prereq {
namespace {

// A component of dots and blanks only other than "." and "..", which the path rules resolve:
// "...", ". ." and the like, which Windows may trim into one of them.
bool IsDotsOnly(TextView component) {
  return component != u"." && component != u".." && component.find(u'.') != TextView::npos &&
         component.find_first_not_of(u". ") == TextView::npos;
}

// A component that Windows does not take for a folder: dots and blanks only, or a device name
// ("sub\nul", "con\"), which would send the file to the device.
bool HasRefusedComponent(TextView folder) {
  const TextView subfolders = folder.substr(0, folder.find(u'?'));
  while (true) {
    const size_t end = folder.find_first_of(u"\\/?");
    const TextView component = folder.substr(0, end);
    if (IsDotsOnly(component)) return true;
    // The file name after the '?' gets a leading '_' instead.
    if (component.data() < subfolders.data() + subfolders.size() &&
        IsReservedDeviceName(component)) {
      return true;
    }
    if (end == TextView::npos) return false;
    folder.remove_prefix(end + 1);
  }
}

}  // namespace

uint32_t RefusedDownloadTarget(Files& files, TextView downloadFolder, TextView folder,
                               TextView path, const FileSet& ownFiles) {
  if (HasRefusedComponent(folder) || !ResolvesInsideFolder(files, path, downloadFolder) ||
      ReparsePointOnTheWay(files, downloadFolder, path)) {
    return win::kErrorBadPathname;
  }
  if (ownFiles.Holds(path)) return win::kErrorAccessDenied;
  return 0;
}

}  // namespace prereq
