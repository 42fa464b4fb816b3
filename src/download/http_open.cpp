// The HTTP and HTTPS half of an open: connect, request, send, status, certificates, credentials.
#include <optional>

#include "download/http_status.h"
#include "download/open_steps.h"
#include "download/realm.h"
#include "download/redirect.h"
#include "download/url_text.h"
#include "text/text_format.h"

namespace prereq {
namespace {

// Past the cache both ways. Redirects are followed here, not by the client, so that each one is
// counted and judged before anything is sent where it points.
constexpr uint32_t kRequestFlags =
    win::kInternetFlagReload | win::kInternetFlagNoCacheWrite | win::kInternetFlagKeepConnection |
    win::kInternetFlagNoAutoRedirect | win::kInternetFlagIgnoreRedirectToHttp |
    win::kInternetFlagIgnoreRedirectToHttps;
static_assert(kRequestFlags == 0x8460C000u);
static_assert((kRequestFlags | win::kInternetFlagSecure) == 0x84E0C000u);

// A loop of redirects, or a server that sends the request back to itself, ends after this many.
constexpr int kRedirectLimit = 10;

// Filter for errors, change options, generate data.
constexpr uint32_t kErrorDialogFlags = win::kFlagsErrorUiFilterForErrors |
                                       win::kFlagsErrorUiFlagsChangeOptions |
                                       win::kFlagsErrorUiFlagsGenerateData;
static_assert(kErrorDialogFlags == 7);

// One question for each kind of certificate problem is the most a request can raise; a client
// that accepts and fails again never makes the open repeat without end.
constexpr int kCertificateQuestions = 4;

bool IsCertificateError(uint32_t error) {
  return error == win::kErrorInternetSecCertDateInvalid ||
         error == win::kErrorInternetSecCertCnInvalid ||
         error == win::kErrorInternetClientAuthCertNeeded || error == win::kErrorInternetInvalidCa;
}

Text RequestHeaders(uint64_t resumeOffset, TextView extraHeaders) {
  Text headers;
  if (resumeOffset > 0) headers = FormatText(u"Range: bytes=%I64u-\r\n", {resumeOffset});
  headers += extraHeaders;
  return headers;
}

// A header of decimal digits as a 64-bit number; none when missing, empty or not a number.
std::optional<uint64_t> HeaderNumber(Internet& internet, InternetHandle request, uint32_t info) {
  Text text;
  if (!internet.HttpQueryInfoText(request, info, &text) || text.empty()) return std::nullopt;
  uint64_t number = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    const uint64_t digit = c - u'0';
    if (number > (UINT64_MAX - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  return number;
}

// Every HTTP server sends header lines after its status line. A client that meets bytes without
// a status line, or a connection closed before any, makes up a plain "200 OK" without a header.
bool IsHeadless(Internet& internet, InternetHandle request) {
  Text raw;
  if (!internet.HttpQueryInfoText(request, win::kHttpQueryRawHeadersCrlf, &raw)) return false;
  const size_t statusEnd = raw.find(u"\r\n");
  return statusEnd == Text::npos || raw.find_first_not_of(u"\r\n", statusEnd) == Text::npos;
}

ResponseSizes ReadSizes(Internet& internet, InternetHandle request, uint32_t status) {
  ResponseSizes sizes;
  const std::optional<uint64_t> length =
      HeaderNumber(internet, request, win::kHttpQueryContentLength);
  sizes.hasContentLength = length.has_value();
  sizes.contentLength = length.value_or(0);
  Text text;
  if ((status == 206 || status == 416) &&
      internet.HttpQueryInfoText(request, win::kHttpQueryContentRange, &text)) {
    sizes.contentRange = ParseContentRange(text);
  }
  sizes.headless = IsHeadless(internet, request);
  return sizes;
}

void ReadLastModified(TransferState& transfer, InternetHandle request) {
  SystemTime time;
  if (!transfer.platform.internet.HttpQueryInfoDate(request, win::kHttpQueryLastModified, &time)) {
    time = SystemTime();
  }
  transfer.lastModified = time;
}

// Where the credentials go: the proxy, or the server the request is at after any redirect.
CredentialsScope ScopeOf(TransferState& transfer, const UrlParts& url, TextView where, bool proxy,
                         Text realm) {
  CredentialsScope scope;
  scope.realm = std::move(realm);
  scope.proxy = proxy;
  if (proxy) {
    scope.host = transfer.settings.proxy;
    return scope;
  }
  UrlParts at;
  const bool split = transfer.platform.internet.CrackUrl(where, &at) == 0;
  scope.host = split ? at.host : url.host;
  scope.port = split ? at.port : url.port;
  return scope;
}

// Realm from the authentication header, then a pair set on the request. False when none.
bool ObtainHttpCredentials(TransferState& transfer, const UrlParts& url, TextView hopUrl,
                           InternetHandle request, bool proxy, CredentialTries& tries) {
  Internet& internet = transfer.platform.internet;
  Text header;
  if (!internet.HttpQueryInfoText(
          request, proxy ? win::kHttpQueryProxyAuthenticate : win::kHttpQueryWwwAuthenticate,
          &header)) {
    header.clear();
  }
  // Where the request is, as the client says; else the URL this hop was sent to.
  Text where = internet.QueryUrl(request);
  if (where.empty()) where = Text(hopUrl);
  const CredentialsScope scope = ScopeOf(transfer, url, where, proxy, RealmOf(header));
  Text user;
  Text password;
  const WipedOnExit wiped(password);  // the client has its own copy now
  return tries.Obtain(transfer, where, scope, request, &user, &password);
}

uint32_t EndOpen(TransferState& transfer, uint32_t code) {
  transfer.CloseRequestAndConnection();
  return code;
}

// The connection and the request; 0 with transfer.connection and transfer.current set.
uint32_t ConnectAndOpenRequest(TransferState& transfer, const UrlParts& url, bool secure) {
  Internet& internet = transfer.platform.internet;
  AsyncCalls& async = transfer.async;
  InternetHandle connection = 0;
  uint32_t outcome = async.RunForHandle(
      PendingConnect,
      [&](uint32_t* error) {
        return internet.Connect(transfer.root.Get(), url.host, url.port, url.user, url.password,
                                win::kInternetServiceHttp, 0, async.Context(), error);
      },
      &connection);
  if (outcome != 0) return transfer.Failed(outcome);
  transfer.CloseConnection();  // one of an earlier open, kept until now
  transfer.connection.Reset(connection);

  const Text object = url.path + url.extra;
  const uint32_t flags = kRequestFlags | (secure ? win::kInternetFlagSecure : 0);
  InternetHandle request = 0;
  outcome = async.RunForHandle(
      PendingOpenRequest,
      [&](uint32_t* error) {
        return internet.HttpOpenRequest(connection, u"GET", object, u"HTTP/1.0", u"", u"*/*", flags,
                                        async.Context(), error);
      },
      &request);
  if (outcome != 0) {
    transfer.CloseConnection();
    return transfer.Failed(outcome);
  }
  transfer.current.Reset(request);
  return 0;
}

// What one send came to.
struct Answer {
  bool ends;         // the open ends with outcome
  uint32_t outcome;  // else: r to act on (TransferAuthFailed for a request for credentials)
  uint32_t status;
};

// Reads the answer to a send and applies the status table to the offsets.
Answer JudgeAnswer(TransferState& transfer, InternetHandle request, uint32_t r,
                   uint64_t* resumeOffset, uint64_t* expectedSize) {
  Internet& internet = transfer.platform.internet;
  uint32_t status = 0;
  uint32_t readError = 0;
  if (!internet.HttpQueryInfoNumber(request, win::kHttpQueryStatusCode, &status, &readError)) {
    // A send that failed has no status to read: its error decides.
    if (r != 0) return {false, r, 0};
    return {true, transfer.Failed(readError), 0};
  }
  transfer.httpStatus = status;
  const ResponseSizes sizes = ReadSizes(internet, request, status);
  if (transfer.settings.wantLastModified && status != 304) ReadLastModified(transfer, request);
  const StatusEffect effect = ApplyStatus(status, sizes, *resumeOffset, *expectedSize);
  *expectedSize = effect.expectedSize;
  *resumeOffset = effect.resumeOffset;
  switch (effect.verdict) {
    case StatusVerdict::GoOn:
      return {false, r, status};
    case StatusVerdict::AuthRequired:
      return {false, TransferAuthFailed, status};
    case StatusVerdict::NothingToFetch:
      return {true, TransferNothingToFetch, status};
    case StatusVerdict::NotModified:
      return {true, TransferNotModified, status};
    case StatusVerdict::Forbidden:
      return {true, TransferForbidden, status};
    case StatusVerdict::NotFound:
      return {true, TransferNotFound, status};
    case StatusVerdict::Refused:
      // A send that failed is judged by its own error (a certificate question, say).
      if (r != 0) return {false, r, status};
      return {true, effect.code, status};
    case StatusVerdict::RangeIgnored:
      return {true, OpenRangeIgnored, status};
    case StatusVerdict::PartComplete:
      return {true, OpenPartComplete, status};
  }
  return {false, r, status};
}

bool CertificateAccepted(TransferState& transfer, InternetHandle request, uint32_t error,
                         int* questions) {
  return ++*questions <= kCertificateQuestions &&
         transfer.platform.internet.ErrorDlg(transfer.settings.owner, request, error,
                                             kErrorDialogFlags) == win::kErrorSuccess;
}

// The Location of an answer that sends the request elsewhere; false for every other answer.
bool RedirectTarget(Internet& internet, InternetHandle request, Text* location) {
  uint32_t status = 0;
  uint32_t ignored = 0;
  return internet.HttpQueryInfoNumber(request, win::kHttpQueryStatusCode, &status, &ignored) &&
         IsRedirectStatus(status) &&
         internet.HttpQueryInfoText(request, win::kHttpQueryLocation, location) &&
         !location->empty();
}

// Where a redirect goes: 0 with *at and *atUrl moved there, or why it is not followed. The user
// name and password of the transfer's URL go along only to that URL's own scheme, host and port.
uint32_t NextHop(TransferState& transfer, const UrlParts& origin, TextView location, UrlParts* at,
                 Text* atUrl) {
  Text next = ResolveLocation(*atUrl, location);
  const WipedOnExit wipedNext(next);  // it may carry the URL's password
  UrlParts parts;
  if (transfer.platform.internet.CrackUrl(next, &parts) != 0) return win::kErrorHttpRedirectFailed;
  DecodeUserInfo(&parts);
  if (parts.scheme != win::kInternetSchemeHttp && parts.scheme != win::kInternetSchemeHttps) {
    return win::kErrorHttpRedirectFailed;
  }
  if (at->scheme == win::kInternetSchemeHttps && parts.scheme == win::kInternetSchemeHttp) {
    return win::kErrorInternetHttpsToHttpOnRedir;
  }
  if (parts.user.empty() && parts.password.empty() && SameOrigin(parts, origin)) {
    parts.user = origin.user;
    parts.password = origin.password;
  }
  // The texts they replace may hold the password: wiped before they go.
  WipeText(&at->password);
  *at = std::move(parts);
  WipeText(atUrl);
  *atUrl = next;
  return 0;
}

// One request to one server: 0 with the open request as the current handle, 0 with *location
// set when the answer sends it elsewhere (request and connection closed), or the failure.
uint32_t RequestOnce(TransferState& transfer, const UrlParts& url, TextView hopUrl, bool secure,
                     CredentialTries& tries, uint64_t* resumeOffset, uint64_t* expectedSize,
                     Text* location) {
  const uint32_t opened = ConnectAndOpenRequest(transfer, url, secure);
  if (opened != 0) return opened;
  const InternetHandle request = transfer.current.Get();
  Internet& internet = transfer.platform.internet;
  Text headers = RequestHeaders(*resumeOffset, transfer.settings.extraHeaders);
  if (transfer.credentials != nullptr) transfer.credentials->BeginAuthentication();
  int certificateQuestions = 0;
  for (;;) {
    const uint32_t r = transfer.Failed(transfer.async.Run(PendingSendRequest, [&](uint32_t* error) {
      return internet.HttpSendRequest(request, headers, error);
    }));
    if (r == TransferCancelled) return EndOpen(transfer, r);
    if (r == 0 && RedirectTarget(internet, request, location)) return EndOpen(transfer, 0);
    const Answer answer = JudgeAnswer(transfer, request, r, resumeOffset, expectedSize);
    if (answer.ends) return EndOpen(transfer, answer.outcome);
    if (IsCertificateError(answer.outcome)) {
      if (!CertificateAccepted(transfer, request, answer.outcome, &certificateQuestions)) {
        return EndOpen(transfer, answer.outcome);
      }
      headers.clear();  // the lines of the first send stay attached to the request
      continue;
    }
    if (answer.outcome == TransferAuthFailed) {
      if (ObtainHttpCredentials(transfer, url, hopUrl, request, answer.status == 407, tries)) {
        continue;
      }
      return EndOpen(transfer, TransferAuthFailed);
    }
    if (answer.outcome != 0) return EndOpen(transfer, answer.outcome);
    return 0;
  }
}

}  // namespace

uint32_t OpenHttp(TransferState& transfer, const UrlParts& url, bool secure, CredentialTries& tries,
                  uint64_t* resumeOffset, uint64_t* expectedSize) {
  UrlParts at = url;
  Text atUrl = transfer.settings.url;
  const WipedOnExit wipedAtUrl(atUrl);  // the URL's password, and a Location's
  bool secureHop = secure;
  for (int redirects = 0;; ++redirects) {
    Text location;
    const WipedOnExit wipedLocation(location);
    const uint32_t outcome =
        RequestOnce(transfer, at, atUrl, secureHop, tries, resumeOffset, expectedSize, &location);
    if (outcome != 0 || location.empty()) return outcome;
    if (redirects == kRedirectLimit) return transfer.Failed(win::kErrorHttpRedirectFailed);
    const uint32_t refused = NextHop(transfer, url, location, &at, &atUrl);
    if (refused != 0) return transfer.Failed(refused);
    transfer.finalUrl = atUrl;
    secureHop = at.scheme == win::kInternetSchemeHttps;
  }
}

}  // namespace prereq
