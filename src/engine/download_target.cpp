#include "engine/download_target.h"

namespace prereq {
namespace {

// A component of dots and blanks only other than "." and "..", which the path rules resolve:
// "...", ". ." and the like, which Windows may trim into one of them.
bool HasDotsOnlyComponent(TextView folder) {
  while (true) {
    const size_t end = folder.find_first_of(u"\\/?");
    const TextView component = folder.substr(0, end);
    if (component != u"." && component != u".." && component.find(u'.') != TextView::npos &&
        component.find_first_not_of(u". ") == TextView::npos) {
      return true;
    }
    if (end == TextView::npos) return false;
    folder.remove_prefix(end + 1);
  }
}

}  // namespace

uint32_t RefusedDownloadTarget(Files& files, TextView downloadFolder, TextView folder,
                               TextView path, const FileSet& ownFiles) {
  if (HasDotsOnlyComponent(folder) || !ResolvesInsideFolder(files, path, downloadFolder) ||
      ReparsePointOnTheWay(files, downloadFolder, path)) {
    return win::kErrorBadPathname;
  }
  if (ownFiles.Holds(path)) return win::kErrorAccessDenied;
  return 0;
}

}  // namespace prereq
