// The fetcher of the host prereq-lint: libcurl, every byte into the download code's digests as it
// comes. Signatures are not checked on the host.
#pragma once

#include "lint/fetcher.h"

namespace prereq::lint {

class CurlFetcher final : public Fetcher {
 public:
  CurlFetcher();
  ~CurlFetcher() override;
  CurlFetcher(const CurlFetcher&) = delete;
  CurlFetcher& operator=(const CurlFetcher&) = delete;

  Fetched Fetch(const std::string& url, TextView signedBy, FetchProgress& progress) override;
  bool ChecksSignatures() const override { return false; }
};

}  // namespace prereq::lint
