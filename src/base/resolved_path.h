// Paths compared as Windows resolves them: each through the system's own reading of path text
// (GetFullPathNameW), files by their identity where they exist, links found on the way.
#pragma once

#include <vector>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// The full path the system reads (Files::FullPathName), with the device forms of a drive or a
// share ("\\?\C:\", "\\.\C:\", "\\?\UNC\" and "\\.\UNC\" in any case) read as the plain path,
// resolved again. Empty when the system cannot read the path.
Text ResolvedPath(Files& files, TextView path);
// The components of ResolvedPath between backslashes; a UNC path starts with two empty ones.
std::vector<Text> ResolvedComponents(Files& files, TextView path);
// Whether path, resolved, names something strictly inside folder, resolved: the folder's
// components first (letters compared ignoring case), then at least one more, none of them empty or
// made of dots and blanks only (a name the system may still read as "." or "..").
bool ResolvesInsideFolder(Files& files, TextView path, TextView folder);
// Whether a junction, a symbolic link or a mount point lies on the way from folder (not itself)
// down to path (itself included): what is written or deleted there may land anywhere. Only the
// parts that exist are looked at; false for a path outside the folder.
bool ReparsePointOnTheWay(Files& files, TextView folder, TextView path);

// Files that must be recognised under any spelling: each one's identity is read when the set is
// made, and a path names one of them when it opens the same file, or, where the file cannot be
// opened, when both resolve to the same components.
class FileSet {
 public:
  FileSet(Files& files, const std::vector<Text>& paths);
  bool Holds(TextView path) const;

 private:
  struct Member {
    std::vector<Text> components;
    bool identified = false;
    FileIdentity identity;
  };
  Files* files_;
  std::vector<Member> members_;
};

}  // namespace prereq
