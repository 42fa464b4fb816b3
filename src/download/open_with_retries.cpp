/*
 * Opens the transfer's URL by the protocol its scheme names and repeats the attempt while the
 * server cannot be reached. OpenWithRetries drives the loop, OpenOnce picks the HTTP or FTP step,
 * and PauseBetweenAttempts waits in short ticks so that a cancel need not sit out the whole pause.
 */
#include "download/open_with_retries.h"

#include "download/open_steps.h"

namespace prereq {
namespace {

constexpr int kTicksBetweenAttempts = 100;
constexpr uint32_t kTickMilliseconds = 100;

bool IsWorthRetrying(uint32_t outcome) {
  return outcome == win::kErrorInternetCannotConnect ||
         outcome == win::kErrorInternetNameNotResolved;
}

uint32_t OpenOnce(TransferState& transfer, CredentialTries& tries, uint64_t* resumeOffset,
                  uint64_t* expectedSize) {
  const UrlParts& url = transfer.urlParts;
  switch (url.scheme) {
    case win::kInternetSchemeFtp:
      return OpenFtp(transfer, url, tries, resumeOffset, expectedSize);
    case win::kInternetSchemeHttp:
    case win::kInternetSchemeHttps:
      return OpenHttp(transfer, url, url.scheme == win::kInternetSchemeHttps, tries, resumeOffset,
                      expectedSize);
    default:
      return win::kErrorInternetUnrecognizedScheme;
  }
}

// False when a cancel ended the pause.
bool PauseBetweenAttempts(TransferState& transfer) {
  for (int tick = 0; tick < kTicksBetweenAttempts; ++tick) {
    transfer.async.HoldWhilePaused();
    // Tested after the hold, so a cancel made while paused is seen before the next sleep.
    if (transfer.IsCancelled()) return false;
    transfer.platform.sync.Sleep(kTickMilliseconds);
  }
  return true;
}

}  // namespace

uint32_t OpenWithRetries(TransferState& transfer, uint64_t* resumeOffset, uint64_t* expectedSize) {
  int32_t retriesLeft = transfer.settings.retryCount;
  if (transfer.credentials != nullptr) transfer.credentials->BeginAuthentication();
  // One object for all attempts, so a retry does not start the credential tries afresh.
  CredentialTries tries;
  for (;;) {
    const uint32_t outcome = OpenOnce(transfer, tries, resumeOffset, expectedSize);
    // With a retry count of 6 the seventh failure is returned as it is, without a further pause.
    if (!IsWorthRetrying(outcome) || retriesLeft <= 0) return outcome;
    if (!PauseBetweenAttempts(transfer)) return TransferCancelled;
    --retriesLeft;
  }
}

}  // namespace prereq
