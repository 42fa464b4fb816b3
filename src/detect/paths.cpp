/*
 * Cuts and completes paths as plain text; the folder of "C:\a.txt" is "C:", which needs
 * EnsureTrailingBackslash before a name is appended.
 */
#include "detect/paths.h"

namespace prereq {

Text EnsureTrailingBackslash(TextView path) {
  Text result(path);
  if (!result.empty() && result.back() != u'\\') result.push_back(u'\\');
  return result;
}

Text FolderOfPath(TextView path) {
  size_t slash = path.rfind(u'\\');
  if (slash == TextView::npos) return Text();
  return Text(path.substr(0, slash));
}

Text TempFolderPath(Files& files) { return EnsureTrailingBackslash(files.TempPath()); }

}  // namespace prereq
