/*
 * Downloads a URL with libcurl and hashes the bytes as they arrive, without storing them. During
 * curl_easy_perform libcurl hands each block to Receive, which updates the digests, the byte count
 * and the progress through a Receiving on Fetch's stack. Afterwards Fetch reads the status and
 * final URL, releases the handle, and reports either a failure text or the size and digests. The
 * constructor and destructor of CurlFetcher bracket libcurl's global state, so the object must
 * outlive its transfers.
 */
#include "curl_fetcher.h"

#include <curl/curl.h>

#include <cstring>

#include "download/md5.h"
#include "download/sha256.h"

namespace prereq::lint {
namespace {

// Every wait has its bound: the connection, an FTP server's answer to each command, and the
// stretch without a byte (also before the first byte of the answer).
constexpr long kConnectSeconds = 30;
constexpr long kServerAnswerSeconds = 30;
constexpr long kSilenceSeconds = 30;
constexpr long kRedirectLimit = 10;
// The chainer's sizes are 32-bit: a larger file cannot be one it downloads.
constexpr uint64_t kLargestFile = 0xFFFFFFFFu;

struct Receiving {
  CURL* curl;
  FetchProgress* progress;
  Md5Context md5;
  Sha256Context sha256;
  uint64_t received = 0;
  // Tells Receive's own refusal from other write errors, since libcurl reports the same code for
  // both.
  bool tooLarge = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto& r = *static_cast<Receiving*>(user);
  const size_t bytes = size * count;
  // Checked before hashing, in 64 bits: a total of 4294967295 bytes still passes, one more ends
  // the transfer.
  if (r.received + bytes > kLargestFile) {
    r.tooLarge = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  r.md5.Add(data, bytes);
  r.sha256.Add(data, bytes);
  r.received += bytes;
  curl_off_t expected = 0;
  // libcurl gives -1 for an unknown length; the progress gets 0 instead.
  if (curl_easy_getinfo(r.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) != CURLE_OK ||
      expected < 0) {
    expected = 0;
  }
  r.progress->Received(r.received, static_cast<uint64_t>(expected));
  return bytes;
}

// Ignores case, and a URL that is nothing but the scheme does not match.
bool HasScheme(const std::string& url, const char* scheme) {
  const size_t n = std::strlen(scheme);
  return url.size() > n && curl_strnequal(url.c_str(), scheme, n) != 0;
}

}  // namespace

CurlFetcher::CurlFetcher() { curl_global_init(CURL_GLOBAL_DEFAULT); }
CurlFetcher::~CurlFetcher() { curl_global_cleanup(); }

Fetched CurlFetcher::Fetch(const std::string& url, TextView, FetchProgress& progress) {
  Fetched out;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    out.failure = "libcurl cannot start a transfer";
    return out;
  }
  Receiving r{curl, &progress, {}, {}};
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  // As the chainer: redirects within HTTP and HTTPS, never from HTTPS down to HTTP.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kRedirectLimit);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   HasScheme(url, "https://") ? "https" : "http,https");
  // Turns a status of 400 or more into an error, so a server's error page is not hashed as the
  // file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kServerAnswerSeconds);
  // Less than one byte per second for kSilenceSeconds ends the transfer. There is no limit on the
  // total time, so a slow but steady download goes on.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSilenceSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "prereq-lint");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r);
  const CURLcode code = curl_easy_perform(curl);

  long status = 0;
  // An FTP server's reply code is no HTTP status.
  if (!HasScheme(url, "ftp://") &&
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    out.status = static_cast<uint32_t>(status);
  }
  char* effective = nullptr;
  // The string belongs to the handle, so it is copied before the cleanup below.
  if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
      effective != nullptr) {
    out.finalUrl = effective;
  }
  curl_easy_cleanup(curl);

  // The specific causes come first: a file that is too large would otherwise appear as a plain
  // write error.
  if (code == CURLE_HTTP_RETURNED_ERROR && out.status >= 400) {
    out.failure = StatusFailureText(out.status);
  } else if (r.tooLarge) {
    out.failure = "the file has more than 4 GiB, more than the chainer downloads";
  } else if (code != CURLE_OK) {
    out.failure = std::string(curl_easy_strerror(code)) + (error[0] != 0 ? ": " : "") + error;
  } else {
    out.complete = true;
    out.size = r.received;
    // An empty file is complete with size 0, but its digests are not filled in.
    if (r.received > 0) {
      r.md5.Finish();
      r.sha256.Finish();
      r.md5.HexDigest(&out.md5);
      r.sha256.HexDigest(&out.sha256);
    }
  }
  return out;
}

}  // namespace prereq::lint
