/*
 * Compares paths by what the system resolves them to, not by how they are spelled. Path text goes
 * through ResolvedPath and is cut into components, and the folder tests then compare whole
 * components from the root down. FileSet prefers file identities and falls back to those
 * components when one side has no identity. An unreadable path yields an empty list, which the
 * comparisons must reject explicitly, since an empty list is a prefix of every other.
 */
#include "base/resolved_path.h"

#include "text/text_compare.h"

namespace prereq {
namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The plain path behind a device form of a drive or a share path; empty for any other path.
Text PlainFormOfDevicePath(TextView path) {
  if (path.size() < 4 || path[0] != u'\\' || path[1] != u'\\' ||
      (path[2] != u'?' && path[2] != u'.') || path[3] != u'\\') {
    return Text();
  }
  // "\\?\C:\a" becomes "C:\a" and "\\.\UNC\srv\share" becomes "\\srv\share". A device such as
  // "\\.\COM1" fits neither case, and ResolvedPath then keeps the full path as it stands.
  const TextView rest = path.substr(4);
  if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == u':') return Text(rest);
  if (rest.size() > 4 && EqualIgnoringCase(rest.substr(0, 4), u"UNC\\")) {
    return u"\\\\" + Text(rest.substr(4));
  }
  return Text();
}

// Made only of dots and blanks: "", ".", "..", "...", ". ." and the like.
bool IsDotsAndBlanks(TextView component) {
  return component.find_first_not_of(u". ") == TextView::npos;
}

std::vector<Text> SplitAtBackslashes(TextView path) {
  std::vector<Text> components;
  while (!path.empty()) {
    const size_t slash = path.find(u'\\');
    components.emplace_back(path.substr(0, slash));
    if (slash == TextView::npos) break;
    path.remove_prefix(slash + 1);
  }
  return components;
}

// Comparing whole components keeps "C:\apple\x" from counting as inside "C:\app", which a plain
// text prefix test would accept.
bool StartsWith(const std::vector<Text>& path, const std::vector<Text>& folder) {
  if (path.size() < folder.size()) return false;
  for (size_t k = 0; k < folder.size(); ++k) {
    if (!EqualIgnoringCase(path[k], folder[k])) return false;
  }
  return true;
}

// Two paths that both fail to resolve have equal, empty lists; the first test stops them from
// matching each other.
bool SameComponents(const std::vector<Text>& a, const std::vector<Text>& b) {
  return !a.empty() && a.size() == b.size() && StartsWith(a, b);
}

}  // namespace

Text ResolvedPath(Files& files, TextView path) {
  if (path.empty()) return Text();
  const Text full = files.FullPathName(path);
  const Text plain = PlainFormOfDevicePath(full);
  // The system leaves ".." in some device forms as it is; the plain form resolves it.
  return plain.empty() ? full : files.FullPathName(plain);
}

std::vector<Text> ResolvedComponents(Files& files, TextView path) {
  return SplitAtBackslashes(ResolvedPath(files, path));
}

bool ResolvesInsideFolder(Files& files, TextView path, TextView folder) {
  const std::vector<Text> inner = ResolvedComponents(files, path);
  std::vector<Text> outer = ResolvedComponents(files, folder);
  if (!outer.empty() && outer.back().empty()) outer.pop_back();  // the folder's own backslash
  // The size test makes the containment strict: the folder itself is not inside itself.
  if (outer.empty() || inner.size() <= outer.size() || !StartsWith(inner, outer)) return false;
  for (size_t k = outer.size(); k < inner.size(); ++k) {
    if (IsDotsAndBlanks(inner[k])) return false;
  }
  return true;
}

// Looks up each level below the folder in turn: for "C:\t" and "C:\t\a\b" first "C:\t\a", then
// "C:\t\a\b". When both name the same folder there is no level to look at and the answer is false.
bool ReparsePointOnTheWay(Files& files, TextView folder, TextView path) {
  std::vector<Text> outer = ResolvedComponents(files, folder);
  if (!outer.empty() && outer.back().empty()) outer.pop_back();
  const std::vector<Text> inner = ResolvedComponents(files, path);
  if (outer.empty() || !StartsWith(inner, outer)) return false;
  Text reached = ResolvedPath(files, folder);
  // A drive root resolves with a trailing backslash; it is removed because the loop puts one
  // before each component.
  if (!reached.empty() && reached.back() == u'\\') reached.pop_back();
  for (size_t k = outer.size(); k < inner.size(); ++k) {
    reached += u'\\';
    reached += inner[k];
    FindEntry entry;
    if (!files.FindFirst(reached, &entry)) return false;  // nothing below a missing part
    if ((entry.attributes & win::kFileAttributeReparsePoint) != 0) return true;
  }
  return false;
}

// Keeps a pointer to files, which must therefore outlive the set. Identities are read here once
// and not refreshed.
FileSet::FileSet(Files& files, const std::vector<Text>& paths) : files_(&files) {
  for (const Text& path : paths) {
    Member member;
    member.components = ResolvedComponents(files, path);
    member.identified = files.IdentityOf(path, &member.identity);
    members_.push_back(std::move(member));
  }
}

bool FileSet::Holds(TextView path) const {
  FileIdentity identity;
  const bool identified = files_->IdentityOf(path, &identity);
  const std::vector<Text> components = ResolvedComponents(*files_, path);
  for (const Member& member : members_) {
    // When both identities are known they alone decide, so a different file now standing under a
    // member's name is not held. If either is unknown, for instance because the file has since
    // been deleted, the components are compared instead.
    if (identified && member.identified) {
      if (identity == member.identity) return true;
    } else if (SameComponents(components, member.components)) {
      return true;
    }
  }
  return false;
}

}  // namespace prereq
