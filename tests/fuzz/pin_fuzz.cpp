// Hostile UTF-8 sources pinned against a fetcher that serves a file for every URL (a 404 for some):
// no crash, no hang; a pin that is not blocked leaves a source whose every fetched file passes its
// SHA256, ExactSize and MD5, and pinning that source again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "download/md5.h"
#include "download/sha256.h"
#include "fuzz/fuzz_text.h"
#include "lint/config_lint.h"
#include "lint/download_check.h"
#include "lint/pin.h"

namespace {

using prereq::fuzz::Require;
using namespace prereq::lint;

template <typename Context>
std::string DigestOf(const std::string& bytes) {
  Context context;
  context.Add(bytes.data(), bytes.size());
  context.Finish();
  std::string hex;
  context.HexDigest(&hex);
  return hex;
}

// The file of a URL is the URL itself behind "MZ"; a URL of odd length is a 404.
class EchoFetcher final : public Fetcher {
 public:
  Fetched Fetch(const std::string& url, prereq::TextView, FetchProgress&) override {
    Fetched out;
    out.finalUrl = url;
    if (url.size() % 2 == 1) {
      out.status = 404;
      out.failure = StatusFailureText(404);
      return out;
    }
    const std::string file = "MZ" + url;
    out.status = 200;
    out.complete = true;
    out.size = file.size();
    out.md5 = DigestOf<prereq::Md5Context>(file);
    out.sha256 = DigestOf<prereq::Sha256Context>(file);
    return out;
  }
  bool ChecksSignatures() const override { return false; }
};

class NoProgress final : public FetchProgress {
 public:
  void Begin(const std::string&) override {}
  void Received(uint64_t, uint64_t) override {}
};

PinOutcome Pin(const std::string& source, std::vector<DownloadCheck>* checks) {
  LintReport report;
  LintUtf8Source(source, report);
  EchoFetcher fetcher;
  NoProgress progress;
  *checks = CheckDownloads(report, fetcher, progress);
  return PinSource(source, *checks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::vector<DownloadCheck> checks;
  const PinOutcome first = Pin(source, &checks);
  Require(first.notes.size() == checks.size() && first.blockers.size() == checks.size());
  if (first.Blocked()) return 0;
  std::vector<DownloadCheck> again;
  const PinOutcome second = Pin(first.source, &again);
  Require(!second.Blocked() && second.source == first.source);
  Require(again.size() == checks.size());
  for (const DownloadCheck& check : again) {
    if (!check.skipped.empty()) continue;
    Require(check.sha256.verdict == Verdict::Matches);
    Require(check.exactSize.verdict == Verdict::Matches);
    Require(check.md5.verdict != Verdict::Differs);
  }
  return 0;
}
