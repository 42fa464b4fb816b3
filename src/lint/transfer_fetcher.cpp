/*
 * Downloads one URL into a temporary file, records its size, MD5 and SHA-256 and, when a signer is
 * expected, checks the signature, then deletes the file so that only the Fetched record remains.
 * Fetch drives one InternetTransfer, which reports to CountingObserver; the observer hands running
 * totals to the caller's FetchProgress and keeps the last one for the result. A transfer that ends
 * with a non-zero code is put into words by TransferFailureText, and Fetch returns before it marks
 * the result complete.
 */
#include "lint/transfer_fetcher.h"

#include "base/file_signature.h"
#include "base/file_system.h"
#include "base/paths.h"
#include "download/file_digest.h"
#include "download/internet_transfer.h"
#include "lint/utf8.h"
#include "log/error_text.h"

namespace prereq::lint {
namespace {

// Counts what comes and passes it on; never pauses or cancels.
class CountingObserver final : public TransferObserver {
 public:
  explicit CountingObserver(FetchProgress& progress) : progress_(progress) {}
  // Again when a reconnect finds another file: the count starts anew.
  void OnTransferBegin(uint64_t expectedSize, TextView) override {
    expected_ = expectedSize;
    received_ = 0;
  }
  void OnTransferEnd(bool) override {}
  void OnBytesReceived(uint64_t count) override {
    // The count is only what has just arrived, while progress gets the running total: blocks of
    // 4096 and 1000 bytes are reported as 4096, then 5096.
    received_ += count;
    progress_.Received(received_, expected_);
  }
  bool IsCancelled() override { return false; }
  bool IsPaused() override { return false; }
  void OnTransferError(uint32_t, uint32_t) override {}
  uint64_t Received() const { return received_; }

 private:
  FetchProgress& progress_;
  uint64_t expected_ = 0;
  uint64_t received_ = 0;
};

// System messages usually end in a line break; trimming it lets a caller append more, such as the
// status, on the same line.
std::string SystemText(SystemInfo& system, uint32_t code) {
  std::string text = Utf8(ErrorText(system, code));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Zero stands for no HTTP status and gives an empty text. The leading space lets callers append
// the result directly: 304 gives " (status 304)".
std::string StatusText(uint32_t status) {
  return status != 0 ? " (status " + std::to_string(status) + ")" : std::string();
}

}  // namespace

std::string TransferFailureText(SystemInfo& system, uint32_t code, uint32_t status) {
  switch (code) {
    case TransferNotFound:
    case TransferForbidden:
    case TransferAuthFailed:
      // A status below 400 would not explain the failure, so the text of the code itself is used
      // then.
      if (status >= 400) return StatusFailureText(status);
      return "error " + std::to_string(code) + ": " + SystemText(system, code);
    case TransferNotModified:
      return "the server answers not modified" + StatusText(status);
    case TransferIncomplete:
      return "the transfer ended before the whole file came";
    case TransferTooLong:
      return "the server sent more than the length it announced";
    case TransferNoTarget:
      return "no temporary file could be named";
    default:
      return "error " + std::to_string(code) + ": " + SystemText(system, code) + StatusText(status);
  }
}

Fetched TransferFetcher::Fetch(const std::string& url, TextView signedBy, FetchProgress& progress) {
  Fetched out;
  Files& files = platform_.files;
  const Text target = ReserveTempFileName(files, u"pl");
  if (target.empty()) {
    out.failure = "no temporary file could be named";
    return out;
  }
  // Declared outside the block because the transfer holds its address, and because its total is
  // still needed once the transfer is gone.
  CountingObserver observer(progress);
  uint32_t code = 0;
  {
    InternetTransfer transfer(platform_, &observer, TempFolderPath(files), nullptr);
    transfer.SetRetryCount(0);  // a server that is not there is told at once
    // Resume set, as the chainer's download job has it: a broken connection continues from
    // the bytes already in the part file (a fresh name: no part file is there before).
    code = transfer.Start(FromUtf8(url), target, 0, true, u"", false);
    if (code == 0) code = transfer.Wait();
    // Read while the transfer still exists and before the code is looked at, so a failed result
    // carries the status and final address too.
    out.status = transfer.HttpStatus();
    out.finalUrl = Utf8(transfer.FinalUrl());
  }
  if (code != 0) {
    out.failure = TransferFailureText(platform_.systemInfo, code, out.status);
    // A failed transfer leaves its bytes under the part name, not under the target name.
    files.DeleteFile(target + u".part");
    return out;
  }
  out.complete = true;
  out.size = observer.Received();
  FileMd5Hex(files, target, &out.md5);
  FileSha256Hex(files, target, &out.sha256);
  // With no expected signer the signature fields keep their initial values, and signatureChecked
  // tells the two cases apart.
  if (!signedBy.empty()) {
    Text signer;
    out.signatureChecked = true;
    out.signature = CheckSigner(files, platform_.trust, target, signedBy, &signer);
    out.signatureText =
        out.signature == 0 ? "passes" : SystemText(platform_.systemInfo, out.signature);
    out.signer = Utf8(signer);
  }
  // Must stay last: both digests and the signer check read this file.
  files.DeleteFile(target);
  return out;
}

}  // namespace prereq::lint
