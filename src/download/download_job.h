// One download of the download pass: the queue it belongs to and the job that fetches one item.
#pragma once

#include <cstdint>
#include <vector>

#include "download/credentials_provider.h"
#include "download/transfer_observer.h"
#include "platform/platform.h"

namespace prereq {

constexpr uint32_t kDownloadDone = 0;
constexpr uint32_t kDownloadJobFailed = 5;
// The body went on past the item's ExactSize: the file has the wrong size, and nothing of it
// is kept, as for a downloaded file the size check rejects.
constexpr uint32_t kDownloadRejected = 6;

struct DownloadItem {
  Text url;
  size_t index = 0;        // of the prerequisite in the list
  Text folder;             // the prerequisite's Folder: subfolder, then '?' and a file name
  uint32_t exactSize = 0;  // the prerequisite's ExactSize: the low 32 bits of the file's size
};

struct DownloadQueue {
  Text downloadFolder;  // ends in a backslash
  std::vector<DownloadItem> items;
  TransferObserver* observer = nullptr;        // none: never paused or cancelled
  CredentialsProvider* credentials = nullptr;  // the run's one provider
  uint32_t lastDownloadError = 0;
};

// Fetches item i to its local path with one transfer that resumes a part file left before.
// kDownloadDone, kDownloadRejected, or kDownloadJobFailed (also for an index past the end). The
// queue's lastDownloadError becomes the code of the failure that ended the transfer (not an
// earlier one that a reconnect repaired); 0 on success and on a rejection.
uint32_t RunDownloadJob(Platform& platform, DownloadQueue& queue, size_t i);

}  // namespace prereq
