// --pin: the SHA256 and ExactSize of each fetched file written into the UTF-8 source, byte for
// byte as it was everywhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lint/download_check.h"

namespace prereq::lint {

struct PinOutcome {
  std::string source;  // the pinned source; meaningless when blocked
  // Per check, in the order of the checks: what was done to its section, in sentences.
  std::vector<std::vector<std::string>> notes;
  // Per check: why the source may not be pinned, empty when it may.
  std::vector<std::string> blockers;
  bool Blocked() const;
};

// For each fetched file: its SHA256 and ExactSize, each on the line of that key in the
// prerequisite's section (the value replaced, the rest of the line kept) or, where the section
// has none, on a new line right after its Url, in the line ending of that line. A value that
// already matches the file stays as written. An MD5 that does not match the file is replaced by
// the file's, since the chainer would reject the file on it; none is added. A Url not fetched
// leaves its section as it is. A failed fetch, an empty file, a SignedBy the file does not pass,
// and a size past what ExactSize holds with an ExactSize that differs block the pin.
// source is the UTF-8 source whose lines the checks' line numbers count.
PinOutcome PinSource(std::string_view source, const std::vector<DownloadCheck>& checks);

}  // namespace prereq::lint
