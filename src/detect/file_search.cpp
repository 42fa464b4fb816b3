/*
 * Collects the versions of the files a search text names. FindFileVersions turns a bare name into
 * one candidate per fixed drive, splits each candidate into folder, name and depth, and hands
 * these to FolderSearch, which tries the folder itself before its subfolders. All candidates add
 * to one list, and the first version within the bounds ends the whole search. The drives are
 * listed before the redirection guard is entered.
 */
#include "detect/file_search.h"

#include "base/file_system.h"
#include "base/file_version.h"
#include "base/paths.h"
#include "machine/fs_redirection_guard.h"
#include "machine/os_facts.h"
#include "text/text_format.h"

namespace prereq {
namespace {

// Keeps references only, so the platform, the bounds and the list must outlive it.
class FolderSearch {
 public:
  FolderSearch(Platform& platform, const VersionBounds& bounds, std::vector<Text>& found)
      : platform_(platform), bounds_(bounds), found_(found) {}

  // True when a file within the bounds was found: the search stops there.
  bool Run(TextView folderText, int32_t depth, TextView name) {
    const Text folder = EnsureTrailingBackslash(folderText);
    const Text path = folder + Text(name);
    FindEntry entry;
    // A file outside the bounds is recorded too, but the walk then goes on into the subfolders.
    if (platform_.files.FindFirst(path, &entry) && AddVersion(path)) return true;
    // The levels still to go down: with "?2" the start folder runs at 2, its children at 1 and
    // their children at 0, which look no further.
    if (depth < 1) return false;
    std::vector<FindEntry> entries;
    platform_.files.ListFolder(folder + u"*", &entries);
    for (const FindEntry& child : entries) {
      // Following "." or ".." would search the same folder or its parent again.
      if (!child.IsFolder() || child.name == u"." || child.name == u"..") continue;
      if (Run(folder + child.name, depth - 1, name)) return true;
    }
    return false;
  }

 private:
  // Appends the file's version, normalised; true when it lies within the bounds.
  bool AddVersion(const Text& path) {
    uint32_t ms = 0;
    uint32_t ls = 0;
    FileVersionOf(platform_.versionInfo, path, &ms, &ls);  // no version leaves 0.0.0.0
    const Text text = FormatText(
        u"%d.%d.%d.%d", {static_cast<int32_t>(ms >> 16), static_cast<int32_t>(ms & 0xFFFF),
                         static_cast<int32_t>(ls >> 16), static_cast<int32_t>(ls & 0xFFFF)});
    const VersionValue version = ParseVersion(text);
    found_.push_back(FormatVersion(version));
    return RangeContains(bounds_.min, bounds_.max, version);
  }

  Platform& platform_;
  const VersionBounds& bounds_;
  std::vector<Text>& found_;
};

// A '?' after the first character starts the depth.
size_t DepthMark(TextView text) { return text.empty() ? TextView::npos : text.find(u'?', 1); }

// Only the part before the depth mark tells a path from a bare name. With the roots "C:\" and
// "D:\", "app.exe?1" becomes "C:\app.exe?1" and "D:\app.exe?1"; a text with one of the four
// characters stays a single candidate.
std::vector<Text> Candidates(Files& files, TextView searchString) {
  const size_t mark = DepthMark(searchString);
  const TextView pathPart = searchString.substr(0, mark);
  const TextView tail = mark == TextView::npos ? TextView() : searchString.substr(mark);
  if (pathPart.find_first_of(u"\\]%!") != TextView::npos) return {Text(searchString)};
  std::vector<Text> candidates;
  for (const Text& root : FixedDriveRoots(files)) {
    candidates.push_back(root + Text(pathPart) + Text(tail));
  }
  return candidates;
}

}  // namespace

std::vector<Text> FindFileVersions(Platform& platform, ValueFormatter& formatter,
                                   TextView searchString, const VersionBounds& bounds,
                                   bool use64BitView) {
  std::vector<Text> found;
  const std::vector<Text> candidates = Candidates(platform.files, searchString);
  FsRedirectionGuard guard(platform.systemInfo);
  if (use64BitView) guard.Enter();
  FolderSearch search(platform, bounds, found);
  for (const Text& candidate : candidates) {
    // The mark is looked for before the path is formatted, so a '?' that formatting brings in is
    // not taken for a depth. A path that formats to "C:\App\tool.exe" gives the folder "C:\App\"
    // and the name "tool.exe".
    const size_t mark = DepthMark(candidate);
    const int32_t depth =
        mark == TextView::npos ? 0 : DecimalValue(TextView(candidate).substr(mark + 1));
    const Text path = formatter.FormatValue(TextView(candidate).substr(0, mark));
    const size_t slash = path.rfind(u'\\');
    const TextView folder = slash == Text::npos ? TextView() : TextView(path).substr(0, slash + 1);
    const TextView name = slash == Text::npos ? TextView(path) : TextView(path).substr(slash + 1);
    if (search.Run(folder, depth, name)) break;
  }
  guard.Leave();
  return found;
}

}  // namespace prereq
