// The fetcher of prereq-lint.exe: the chainer's own InternetTransfer into a temporary file, the
// digests of the download code, and the signer check of the launch.
#pragma once

#include "lint/fetcher.h"
#include "platform/platform.h"

namespace prereq::lint {

class TransferFetcher final : public Fetcher {
 public:
  explicit TransferFetcher(Platform& platform) : platform_(platform) {}
  Fetched Fetch(const std::string& url, TextView signedBy, FetchProgress& progress) override;
  bool ChecksSignatures() const override { return true; }

 private:
  Platform& platform_;
};

// Why a transfer ended without its file, in words: the transfer's own codes with the HTTP
// status that made them, the client's and the system's errors with their text.
std::string TransferFailureText(SystemInfo& system, uint32_t code, uint32_t status);

}  // namespace prereq::lint
