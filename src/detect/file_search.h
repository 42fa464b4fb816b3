// The file criterion: the versions of the files a search text names, looked for in a folder and
// optionally in the folders below it, on one path or at the root of every fixed drive.
#pragma once

#include <vector>

#include "base/version.h"
#include "machine/value_formatter.h"
#include "platform/platform.h"

namespace prereq {

struct VersionBounds {
  VersionValue min;
  VersionValue max;
};

// A path, or a bare name looked for on every fixed drive, optionally followed by '?' and the
// number of folder levels to look below. Each file found adds its version (0.0.0.0 without a
// version resource); the search stops at the first version within the bounds. With
// use64BitView, WOW64 file-system redirection is off while it runs.
std::vector<Text> FindFileVersions(Platform& platform, ValueFormatter& formatter,
                                   TextView searchString, const VersionBounds& bounds,
                                   bool use64BitView);

}  // namespace prereq
