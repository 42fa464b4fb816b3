/*
 * Runs a transfer on a worker thread, whose exit code is the transfer's result. Start fills state_
 * and launches RunTransferBody on it; Wait blocks until the body ends and hands its code out once.
 */
#include "download/internet_transfer.h"

#include "download/transfer_body.h"

namespace prereq {

InternetTransfer::InternetTransfer(Platform& platform, TransferObserver* observer,
                                   TextView downloadFolder, CredentialsProvider* credentials)
    : state_(platform, observer, credentials, downloadFolder) {}

// The body works on state_ through this, so the members must outlive the thread.
InternetTransfer::~InternetTransfer() {
  if (worker_ != nullptr) worker_->Wait(win::kInfinite);
}

// A negative count keeps the earlier setting; 0 is taken.
void InternetTransfer::SetRetryCount(int32_t count) {
  if (count >= 0) state_.settings.retryCount = count;
}

void InternetTransfer::SetConnectTimeout(uint32_t milliseconds) {
  if (milliseconds != 0) state_.settings.connectTimeout = milliseconds;
}

// Blocks while an earlier transfer runs, and drops its exit code if Wait did not collect it.
// Returns 0 or the thread creation error, not the transfer's result.
uint32_t InternetTransfer::Start(TextView url, TextView targetName, WindowHandle owner, bool resume,
                                 TextView extraHeaders, bool wantLastModified) {
  // One body at a time works on the state.
  if (worker_ != nullptr) worker_->Wait(win::kInfinite);
  worker_.reset();
  TransferSettings& settings = state_.settings;
  settings.url = Text(url);
  settings.targetName = Text(targetName);
  settings.owner = owner;
  settings.resume = resume;
  settings.extraHeaders = Text(extraHeaders);
  settings.wantLastModified = wantLastModified;
  state_.lastSystemError = 0;
  // Stays the requested URL unless a followed redirect replaces it.
  state_.finalUrl = state_.settings.url;
  state_.httpStatus = 0;
  uint32_t error = 0;
  worker_ = state_.platform.sync.CreateThread([this] { return RunTransferBody(state_); }, &error);
  return worker_ != nullptr ? 0 : error;
}

uint32_t InternetTransfer::Wait() {
  if (worker_ == nullptr) return win::kErrorInvalidHandle;
  worker_->Wait(win::kInfinite);
  // Stands if the exit code cannot be read.
  uint32_t code = win::kErrorInvalidHandle;
  worker_->ExitCode(&code);
  worker_.reset();
  return code;
}

bool InternetTransfer::IsRunning() {
  uint32_t code = 0;
  return worker_ != nullptr && worker_->ExitCode(&code) && code == win::kStillActive;
}

}  // namespace prereq
