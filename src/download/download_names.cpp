#include "download/download_names.h"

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
  const size_t scheme = url.find(u"://");
  if (scheme != TextView::npos) {
    const size_t second = url.find(u"://", scheme + 4);
    if (second != TextView::npos) end = second;
  }
  size_t last = end;
  const size_t dot = url.rfind(u'.', end);
  if (dot != TextView::npos) {
    last = dot;
    while (last + 1 <= end && !IsForbiddenInFileName(url[last + 1])) ++last;
  }
  size_t first = last + 1;
  while (first > 0 && last + 1 - first < kMaxNameFromUrl &&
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
  return path + (name.empty() ? FileNameFromUrl(url) : Text(name));
}

}  // namespace prereq
