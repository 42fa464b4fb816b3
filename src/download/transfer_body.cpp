#include "download/transfer_body.h"

#include <memory>

#include "base/file_system.h"
#include "base/paths.h"
#include "base/resolved_path.h"
#include "download/open_with_retries.h"
#include "download/part_file.h"
#include "download/receive_loop.h"
#include "download/url_text.h"

namespace prereq {
namespace {

constexpr TextView kAgent = u"Quillon";

// Closes the request or file, the connection and the root handle on every way out of the body.
class HandleCloser {
 public:
  explicit HandleCloser(TransferState& transfer) : transfer_(transfer) {}
  ~HandleCloser() {
    transfer_.CloseRequestAndConnection();
    transfer_.CloseRoot();
  }

 private:
  TransferState& transfer_;
};

uint32_t OpenRoot(TransferState& transfer) {
  const TransferSettings& settings = transfer.settings;
  Internet& internet = transfer.platform.internet;
  const bool viaProxy = !settings.proxy.empty();
  uint32_t error = 0;
  const InternetHandle root = internet.Open(
      kAgent, viaProxy ? win::kInternetOpenTypeProxy : win::kInternetOpenTypePreconfig,
      viaProxy ? TextView(settings.proxy) : TextView(), win::kInternetFlagAsync, &error);
  if (root == 0) return transfer.Failed(error);
  transfer.root.Reset(root);
  internet.SetStatusCallback(root, true);
  if (settings.connectTimeout != 0) {
    internet.SetOptionNumber(root, win::kInternetOptionConnectTimeout, settings.connectTimeout);
  }
  return 0;
}

// 0 with the URL's parts in place, or the code the URL fails with.
uint32_t CheckUrl(TransferState& transfer) {
  Internet& internet = transfer.platform.internet;
  const uint32_t error = internet.CrackUrl(transfer.settings.url, &transfer.urlParts);
  if (error != 0) return transfer.Failed(error);
  DecodeUserInfo(&transfer.urlParts);
  switch (transfer.urlParts.scheme) {
    case win::kInternetSchemeFtp:
    case win::kInternetSchemeGopher:
    case win::kInternetSchemeHttp:
    case win::kInternetSchemeHttps:
      return 0;
    default:
      return win::kErrorFileNotFound;  // 2, as for a file that is not there
  }
}

// A full UNC path is already the target; anything else goes through DownloadTargetPath.
Text TargetPath(const TransferState& transfer) {
  const Text& name = transfer.settings.targetName;
  if (IsUncPath(name)) return name;
  return DownloadTargetPath(name, transfer.downloadFolder);
}

// 0 when the resumed length cannot be had: no file, or one that cannot be opened.
uint64_t ResumeOffsetOf(TransferState& transfer, TextView partPath) {
  return transfer.settings.resume ? FileSize64Of(transfer.platform.files, partPath) : 0;
}

class Body {
 public:
  explicit Body(TransferState& transfer) : transfer_(transfer) {}
  uint32_t Run();

 private:
  // Successful end: the part file in place, or the failure to put it there.
  uint32_t Complete(std::unique_ptr<FileHandle> part);
  // The open, fetching from byte 0 when the answer does not continue the part file.
  uint32_t Open(uint64_t* resumeOffset, uint64_t* expectedSize);
  // The part file opened and filled; started again from byte 0, once, when a reconnect finds
  // another file at the URL.
  uint32_t Receive(uint64_t resumeOffset, uint64_t expectedSize);
  // A new request from byte 0 in place of the open one: 0, or the failure, reported.
  uint32_t StartAgain(uint64_t* resumeOffset, uint64_t* expectedSize);
  void Begin(uint64_t expectedSize);
  // Bytes that are not the server's file: the part file is emptied, the transfer fails.
  uint32_t DiscardPartFile(std::unique_ptr<FileHandle> part, uint32_t code);
  TransferObserver* observer() { return transfer_.observer; }

  TransferState& transfer_;
  Text targetPath_;
  Text partPath_;
};

uint32_t Body::Run() {
  uint32_t code = transfer_.async.CreateEvents();
  if (code == 0) code = OpenRoot(transfer_);
  if (code != 0) return transfer_.Failed(code);
  HandleCloser closer(transfer_);

  code = CheckUrl(transfer_);
  if (code != 0) return transfer_.ReportError(code);
  targetPath_ = TargetPath(transfer_);
  if (targetPath_.empty()) return transfer_.ReportError(TransferNoTarget);
  // A folder is no file: nothing is asked of the server for it.
  if (targetPath_.back() == u'\\' || targetPath_.back() == u'/') {
    return transfer_.ReportError(transfer_.Failed(win::kErrorInvalidName));
  }
  partPath_ = PartFilePath(targetPath_);
  uint64_t resumeOffset = ResumeOffsetOf(transfer_, partPath_);
  uint64_t expectedSize = 0;

  code = Open(&resumeOffset, &expectedSize);
  if (transfer_.IsCancelled()) return TransferCancelled;
  if (code == TransferNotModified) return code;
  if (code != 0 && code != OpenPartComplete) return transfer_.ReportError(code);
  Begin(expectedSize);
  // A cancel is never a success, whenever it comes.
  if (transfer_.IsCancelled()) {
    transfer_.lastSystemError = 0;
    return TransferCancelled;
  }
  // A junction or symbolic link made inside the download folder while the request was out would
  // take the file elsewhere: judged again right before anything is written.
  if (ReparsePointOnTheWay(transfer_.platform.files, transfer_.downloadFolder, partPath_)) {
    return transfer_.ReportError(transfer_.Failed(win::kErrorBadPathname));
  }
  if (code == OpenPartComplete) {
    if (observer() != nullptr) observer()->OnBytesReceived(resumeOffset);
    return Complete(nullptr);
  }

  code = CreateFolderTree(transfer_.platform.files, partPath_, false);
  if (code != 0) return transfer_.ReportError(transfer_.Failed(code));
  return Receive(resumeOffset, expectedSize);
}

uint32_t Body::Receive(uint64_t resumeOffset, uint64_t expectedSize) {
  for (bool again = false;; again = true) {
    uint32_t code = 0;
    std::unique_ptr<FileHandle> part =
        OpenPartFile(transfer_.platform.files, partPath_, resumeOffset > 0, &code);
    if (part == nullptr) {
      if (transfer_.IsCancelled()) return TransferCancelled;
      return transfer_.ReportError(transfer_.Failed(code));
    }
    if (resumeOffset > 0) part->SeekToEnd();
    if (observer() != nullptr) observer()->OnBytesReceived(resumeOffset);

    const ReceiveOutcome received =
        ReceiveIntoPartFile(transfer_, *part, partPath_, resumeOffset, expectedSize);
    switch (received.how) {
      case Received::Complete:
        return Complete(std::move(part));
      case Received::Cancelled:
        transfer_.lastSystemError = 0;
        return received.code;
      case Received::TooLong:
        if (received.code == TransferPastExactSize) {
          part.reset();  // a file of the wrong size: nothing of it stays
          transfer_.platform.files.DeleteFile(partPath_);
          return received.code;
        }
        return DiscardPartFile(std::move(part), received.code);
      case Received::OtherFile:
        // The file changed on the server: no byte of the old one may stay before the new one's.
        DiscardPartFile(std::move(part), 0);
        if (again) return transfer_.ReportError(win::kErrorInternetTimeout);
        code = StartAgain(&resumeOffset, &expectedSize);
        if (code != 0) return code;
        break;
      case Received::Failed:
        return received.code;
    }
  }
}

uint32_t Body::StartAgain(uint64_t* resumeOffset, uint64_t* expectedSize) {
  transfer_.CloseCurrent();
  *resumeOffset = 0;
  const uint32_t code = OpenWithRetries(transfer_, resumeOffset, expectedSize);
  if (transfer_.IsCancelled()) return TransferCancelled;
  if (code != 0) return transfer_.ReportError(code);
  Begin(*expectedSize);
  return transfer_.IsCancelled() ? uint32_t{TransferCancelled} : 0;
}

void Body::Begin(uint64_t expectedSize) {
  if (observer() != nullptr) observer()->OnTransferBegin(expectedSize, targetPath_);
}

uint32_t Body::Open(uint64_t* resumeOffset, uint64_t* expectedSize) {
  const uint32_t code = OpenWithRetries(transfer_, resumeOffset, expectedSize);
  if (code != OpenRangeIgnored) return code;
  *resumeOffset = 0;  // the part file is created anew
  return OpenWithRetries(transfer_, resumeOffset, expectedSize);
}

uint32_t Body::DiscardPartFile(std::unique_ptr<FileHandle> part, uint32_t code) {
  part.reset();
  uint32_t ignored = 0;
  OpenPartFile(transfer_.platform.files, partPath_, false, &ignored);
  return code;
}

uint32_t Body::Complete(std::unique_ptr<FileHandle> part) {
  part.reset();
  const uint32_t moved = MovePartFileToTarget(transfer_.platform.files, partPath_, targetPath_);
  if (moved != 0) return transfer_.ReportError(transfer_.Failed(moved));
  if (observer() != nullptr) observer()->OnTransferEnd(true);
  transfer_.lastSystemError = 0;
  return 0;
}

}  // namespace

uint32_t RunTransferBody(TransferState& transfer) {
  const uint32_t result = Body(transfer).Run();
  // The URL may hold a password; nothing needs it after the run.
  WipeText(&transfer.settings.url);
  WipeText(&transfer.urlParts.password);
  return result;
}

}  // namespace prereq
