/*
 * Runs one queue item as a blocking transfer: builds the local path, starts the transfer, waits
 * only if the start succeeded, and maps the result to a job code.
 */
#include "download/download_job.h"

#include "download/download_names.h"
#include "download/internet_transfer.h"

namespace prereq {

uint32_t RunDownloadJob(Platform& platform, DownloadQueue& queue, size_t i) {
  if (i >= queue.items.size()) return kDownloadJobFailed;
  const DownloadItem& item = queue.items[i];
  const Text target = LocalDownloadPath(queue.downloadFolder, item.url, item.folder);
  InternetTransfer transfer(platform, queue.observer, queue.downloadFolder, queue.credentials);
  transfer.SetExactSize(item.exactSize);
  uint32_t result = transfer.Start(item.url, target, 0, true, u"", false);
  if (result == 0) result = transfer.Wait();
  // Running past the exact size is a rejection, not a transfer error, so it is recorded as 0.
  queue.lastDownloadError = result == TransferPastExactSize ? 0 : result;
  if (result == 0) return kDownloadDone;
  return result == TransferPastExactSize ? kDownloadRejected : kDownloadJobFailed;
}

}  // namespace prereq
