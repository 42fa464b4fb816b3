/*
 * Derives local file names from URLs. LocalDownloadPath prefers the name after the '?' in folder
 * and falls back to FileNameFromUrl.
 */
#include "download/download_names.h"

#include <algorithm>

#include "base/paths.h"

namespace prereq {
namespace {

constexpr size_t kMaxNameFromUrl = 41;

}  // namespace

Text FileUrlPath(TextView url) {
  if (url.substr(0, 7) != u"file://") return Text();
  return Text(url.substr(7));
}

Text FileNameFromUrl(TextView url) {
  if (url.empty()) return Text();
  size_t end = url.size() - 1;
  size_t path = 0;  // where the path begins: the name is never looked for before it
  const size_t scheme = url.find(u"://");
  if (scheme != TextView::npos) {
    path = std::min(url.find_first_of(u"/?#", scheme + 3), url.size());
    const size_t second = url.find(u"://", scheme + 4);
    if (second != TextView::npos) end = second;
  }
  if (path > end) return Text();
  size_t last = end;
  const size_t dot = url.rfind(u'.', end);
  if (dot != TextView::npos && dot >= path) {
    last = dot;
    while (last + 1 <= end && !IsForbiddenInFileName(url[last + 1])) ++last;
  }
  size_t first = last + 1;
  // Counting back from the end makes an overlong name lose its beginning and keep its extension.
  while (first > path && last + 1 - first < kMaxNameFromUrl &&
         !IsForbiddenInFileName(url[first - 1])) {
    --first;
  }
  return Text(url.substr(first, last + 1 - first));
}

Text LocalDownloadPath(TextView downloadFolder, TextView url, TextView folder) {
  const size_t question = folder.find(u'?');
  const TextView subfolder = folder.substr(0, question);
  const TextView name = question == TextView::npos ? TextView() : folder.substr(question + 1);
  Text path = EnsureTrailingBackslash(Text(downloadFolder) + Text(subfolder));
  const Text file = name.empty() ? FileNameFromUrl(url) : Text(name);
  // The underscore keeps Windows from opening a device instead of a file.
  return path + (IsReservedDeviceName(file) ? u"_" : u"") + file;
}

}  // namespace prereq
