// What --check-downloads and --pin need from the build they run in: a file fetched from its URL,
// with what came and, where the build can tell, who signed it. The host build fetches with
// libcurl; prereq-lint.exe with the chainer's own transfer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace prereq::lint {

// What one fetch brought.
struct Fetched {
  bool complete = false;  // the whole file came
  uint32_t status = 0;    // the status of the last HTTP answer; 0 for FTP or when none came
  std::string finalUrl;   // where the file came from, after the redirects followed
  std::string failure;    // why it did not come, when not complete
  uint64_t size = 0;
  std::string md5;     // lower-case hexadecimal; empty for an empty file, which has no digest
  std::string sha256;  // the same
  // Asked for when SignedBy is given, on a build that can check signatures.
  bool signatureChecked = false;
  uint32_t signature = 0;     // 0 when it passes SignedBy, else the verification's answer
  std::string signatureText;  // the system's text of that answer
  std::string signer;         // the signer of a good signature
};

// Told how far a fetch has come; called on the thread that fetches.
class FetchProgress {
 public:
  virtual ~FetchProgress() = default;
  // Before the fetch of url.
  virtual void Begin(const std::string& url) = 0;
  // expected is 0 when the server did not say.
  virtual void Received(uint64_t bytes, uint64_t expected) = 0;
};

class Fetcher {
 public:
  virtual ~Fetcher() = default;
  // Fetches url (UTF-8) as the chainer would, following redirects; every wait is bounded.
  // signedBy (the prerequisite's SignedBy, may be empty) is checked on the file when this build
  // can check signatures.
  virtual Fetched Fetch(const std::string& url, TextView signedBy, FetchProgress& progress) = 0;
  // Whether Fetch checks signatures; when not, the reports say so.
  virtual bool ChecksSignatures() const = 0;
};

// Why a file did not come when the server answered with this HTTP status (400 or more), in the
// words of every build.
std::string StatusFailureText(uint32_t status);

}  // namespace prereq::lint
