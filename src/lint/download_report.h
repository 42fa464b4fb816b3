// The reports of --check-downloads and --pin: for people, and as one JSON document for tools.
#pragma once

#include <string>
#include <vector>

#include "lint/download_check.h"
#include "lint/pin.h"

namespace prereq::lint {

// What --pin did, for the reports; null for --check-downloads.
struct PinReport {
  const PinOutcome* outcome = nullptr;
  bool written = false;    // the source was replaced
  bool unchanged = false;  // every value was pinned already: nothing to write
};

std::string DownloadsTextReport(const std::vector<DownloadCheck>& checks,
                                const std::string& fileName, const Fetcher& fetcher,
                                const PinReport& pin);
std::string DownloadsJsonReport(const std::vector<DownloadCheck>& checks,
                                const std::string& fileName, const PinReport& pin, int exitCode);

}  // namespace prereq::lint
