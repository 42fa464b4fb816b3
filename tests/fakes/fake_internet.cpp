/*
 * Plays HTTP and FTP servers and the client library's handles in memory, with calls that finish at
 * once or later on a test clock. Handles are numbered entries in one table, linked to their parent
 * and root. Serve settles the whole HTTP answer during the send; the data queries and reads then
 * walk through the stored bytes. Answer either returns a call's result directly or reports it to
 * the sink later, and closing a handle cancels the call outstanding on it. A send must precede
 * header and data queries, and REST the FTP open it applies to.
 */
#include "fakes/fake_internet.h"

#include <algorithm>

#include "fakes/fake_text.h"
#include "text/text_format.h"

namespace prereq::fake {
namespace {

constexpr uint32_t kOperationCancelled = 12017;  // ERROR_INTERNET_OPERATION_CANCELLED
// Serve follows a redirect while its counter is 0 to 4, so five hops; a sixth redirecting reply is
// answered with its own status and body.
constexpr int kRedirectLimit = 5;
// Passes between Serve and HttpSendRequest only, which must catch it before Answer would report it
// to the sink as an error.
constexpr uint32_t kSilent = 0xFFFFFFFFu;  // Serve: the server never answers

struct Scheme {
  const char16_t* name;
  int32_t number;
  uint16_t port;
};

// The names are upper case because SchemeNamed compares them with a folded name.
constexpr Scheme kSchemes[] = {
    {u"FTP", win::kInternetSchemeFtp, win::kInternetDefaultFtpPort},
    {u"GOPHER", win::kInternetSchemeGopher, 0},
    {u"HTTP", win::kInternetSchemeHttp, win::kInternetDefaultHttpPort},
    {u"HTTPS", win::kInternetSchemeHttps, win::kInternetDefaultHttpsPort},
    {u"FILE", win::kInternetSchemeFile, 0},
    {u"NEWS", 6, 0},
    {u"MAILTO", 7, 0},
};

const Scheme* SchemeNamed(TextView name) {
  const Text folded = Folded(name);
  for (const Scheme& scheme : kSchemes) {
    if (folded == scheme.name) return &scheme;
  }
  return nullptr;
}

// The leading digits of a port, kept to 16 bits; 0 without digits.
uint16_t PortOf(TextView digits) {
  // Reading stops at the first character that is not a digit, so "80x" gives 80, and the cast
  // keeps the low 16 bits, so "65616" gives 80 too.
  uint32_t port = 0;
  for (size_t i = 0; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i) {
    port = port * 10 + (digits[i] - u'0');
  }
  return static_cast<uint16_t>(port);
}

// Splits "user:password@host:port" into *parts: the first '@' ends the login, and the password
// follows its last ':'; the host ends at the last ':' outside brackets.
void SplitAuthority(TextView authority, uint16_t defaultPort, UrlParts* parts) {
  // For "a:b:c@host:81" the user is "a:b", the password "c", the host "host" and the port 81. A
  // login without ':' is taken whole as the user, and the password is left alone.
  const size_t at = authority.find(u'@');
  if (at != TextView::npos) {
    const TextView login = authority.substr(0, at);
    const size_t colon = login.rfind(u':');
    parts->user = Text(login.substr(0, colon));
    if (colon != TextView::npos) parts->password = Text(login.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  // The bracket test keeps the colons of an IPv6 address out of the port: "[::1]" takes the
  // default port and "[::1]:8080" gives 8080. The brackets stay in the host, and a final ':'
  // without digits gives port 0.
  const size_t bracket = authority.rfind(u']');
  const size_t colon = authority.rfind(u':');
  const bool hasPort = colon != TextView::npos && (bracket == TextView::npos || colon > bracket);
  parts->host = Text(authority.substr(0, hasPort ? colon : TextView::npos));
  parts->port = hasPort ? PortOf(authority.substr(colon + 1)) : defaultPort;
}

// The start of a "Range: bytes=N-" line among the headers.
std::optional<uint64_t> RangeStart(TextView headers) {
  constexpr TextView kRange = u"Range: bytes=";
  // The search is case-sensitive and takes the first match. "Range: bytes=500-" gives 500; a
  // character other than a digit before the '-' makes the request count as one without a range.
  const size_t at = headers.find(kRange);
  if (at == TextView::npos) return std::nullopt;
  uint64_t start = 0;
  for (size_t i = at + kRange.size(); i < headers.size() && headers[i] != u'-'; ++i) {
    if (headers[i] < u'0' || headers[i] > u'9') return std::nullopt;
    start = start * 10 + (headers[i] - u'0');
  }
  return start;
}

class FakeFtpFindData final : public FtpFindData {
 public:
  uint64_t Size() const override { return size; }
  uint64_t size = 0;
};

// The bytes of a sparse file from an offset past its hole.
std::string From(const std::string& bytes, uint64_t hole, uint64_t offset) {
  // With a hole of 100 and 10 bytes, offset 104 gives the last 6 bytes, 110 gives none, and 40
  // gives all 10, as the zeros are not produced.
  const uint64_t at = offset > hole ? offset - hole : 0;
  return at < bytes.size() ? bytes.substr(at) : std::string();
}

}  // namespace

uint32_t FakeInternet::CrackUrl(TextView url, UrlParts* parts) {
  // The text before the first ':' must not be empty, and *parts is written only on success. A
  // scheme missing from the table still succeeds, as kInternetSchemeUnknown with default port 0.
  const size_t colon = url.find(u':');
  if (colon == TextView::npos || colon == 0) return win::kErrorInternetUnrecognizedScheme;
  const Scheme* scheme = SchemeNamed(url.substr(0, colon));
  UrlParts result;
  result.scheme = scheme != nullptr ? scheme->number : win::kInternetSchemeUnknown;
  result.port = 0;  // a URL without "//" has no host and no default port
  TextView rest = url.substr(colon + 1);
  if (rest.substr(0, 2) == u"//") {
    rest.remove_prefix(2);
    const size_t end = rest.find_first_of(u"/?#");
    SplitAuthority(rest.substr(0, end), scheme != nullptr ? scheme->port : 0, &result);
    rest.remove_prefix(end == TextView::npos ? rest.size() : end);
  }
  const size_t extra = rest.find_first_of(u"?#");
  result.path = Text(rest.substr(0, extra));
  if (extra != TextView::npos) result.extra = Text(rest.substr(extra));
  *parts = result;
  return 0;
}

Text FakeInternet::Key(TextView host, uint16_t port) {
  // Folding makes hosts match in any letter case; the objects below a server are compared exactly,
  // query text included.
  return Folded(host) + u":" + UnsignedDecimal(port);
}

HttpResource& FakeInternet::AddResource(TextView host, uint16_t port, TextView object,
                                        std::string bytes) {
  HttpResource& resource = HttpServer(host, port).resources[Text(object)];
  resource.bytes = std::move(bytes);
  return resource;
}

// Null means the handle is closed or was never made. Code that runs later on the clock keeps the
// number and looks it up again, since the entry may have been erased meanwhile.
FakeInternet::Handle* FakeInternet::Find(InternetHandle handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

InternetHandle FakeInternet::Add(Handle handle) {
  const InternetHandle number = nextHandle_++;
  handles_.emplace(number, std::move(handle));
  return number;
}

// Tells whether the sink may hear about this handle: its root must still be open with the callback
// installed, and no handle from this one up to the root may carry the removed mark. Removing the
// callback of a connection therefore silences its requests as well.
bool FakeInternet::CallbacksOn(const Handle& handle) {
  const Handle* root = handle.kind == Kind::Root ? &handle : Find(handle.root);
  if (root == nullptr || !root->callbackInstalled) return false;
  for (const Handle* h = &handle; h != nullptr && h->kind != Kind::Root; h = Find(h->parent)) {
    if (h->callbackInstalled) return false;  // marks a handle whose callback was removed
  }
  return true;
}

// Finishes a call on a handle that must be open; result 0 means failure. At once, deliver runs and
// *lastError is written only on failure. Later, the return is false with kErrorIoPending even for
// a call that will succeed, and deliver writes through the caller's pointers at the completion, so
// these must stay valid until then.
bool FakeInternet::Answer(InternetHandle on, InternetStatusSink* sink, uintptr_t result,
                          uint32_t error, uint32_t* lastError, std::function<void()> deliver) {
  Handle* handle = Find(on);
  // An overlapping call is noted for the test, not refused.
  if (handle->pending) callWhileOutstanding = true;
  if (!answerLater || clock_ == nullptr) {
    if (deliver) deliver();
    if (result != 0) return true;
    *lastError = error;
    return false;
  }
  handle->pending = true;
  const auto delay = delayOf.find(call_);
  clock_->Schedule(delay != delayOf.end() ? delay->second : completionDelay,
                   [this, on, sink, result, error, deliver] {
                     Handle* still = Find(on);
                     if (still == nullptr || !still->pending) return;  // closed meanwhile
                     // Cleared before the sink is told, so that a call started inside
                     // OnRequestComplete does not count as overlapping this one. deliver also runs
                     // first, so the sink finds the results in place.
                     still->pending = false;
                     if (deliver) deliver();
                     if (sink != nullptr && CallbacksOn(*still))
                       sink->OnRequestComplete(result, error);
                   });
  *lastError = win::kErrorIoPending;
  return false;
}

// A failed open has no handle of its own, so its failure completes on the parent. When a
// successful one is answered later, the caller first gets 0 with kErrorIoPending, and then the new
// handle's number as the result in OnRequestComplete.
InternetHandle FakeInternet::AnswerHandle(InternetHandle parent, InternetStatusSink* sink,
                                          InternetHandle made, uint32_t error,
                                          uint32_t* lastError) {
  if (made == 0) {
    Answer(parent, sink, 0, error, lastError);
    return 0;
  }
  // The call is outstanding on the new handle.
  if (Answer(made, sink, made, 0, lastError)) return made;
  return 0;
}

InternetHandle FakeInternet::Open(TextView agent, uint32_t accessType, TextView proxy,
                                  uint32_t flags, uint32_t* lastError) {
  // failOpen is not cleared here, so later opens fail too. Opening a root is answered directly,
  // even with answerLater set.
  if (failOpen != 0) {
    *lastError = failOpen;
    return 0;
  }
  openAgent = Text(agent);
  openAccessType = accessType;
  openProxy = Text(proxy);
  openFlags = flags;
  Handle root;
  root.kind = Kind::Root;
  return Add(root);
}

void FakeInternet::SetStatusCallback(InternetHandle handle, bool install) {
  Handle* h = Find(handle);
  if (h == nullptr) return;
  if (h->kind == Kind::Root) {
    h->callbackInstalled = install;
  } else {
    h->callbackInstalled = !install;  // below the root the flag marks a removed callback
  }
}

bool FakeInternet::SetOptionNumber(InternetHandle handle, uint32_t option, uint32_t value) {
  Handle* h = Find(handle);
  if (h == nullptr) return false;
  // Options set below the root are accepted but not recorded.
  if (h->kind == Kind::Root) rootOptions[option] = value;
  return true;
}

bool FakeInternet::SetOptionText(InternetHandle handle, uint32_t option, TextView text) {
  Handle* h = Find(handle);
  if (h == nullptr) return false;
  if (h->kind == Kind::Root) rootTextOptions[option] = Text(text);
  // Credentials set on a request count from its next send, when Serve copies them into the
  // recorded request. On a connection they are accepted without effect.
  if (h->kind != Kind::Request) return true;
  switch (option) {
    case win::kInternetOptionUsername:
      h->request.user = Text(text);
      break;
    case win::kInternetOptionPassword:
      h->request.password = Text(text);
      break;
    case win::kInternetOptionProxyUsername:
      h->request.proxyUser = Text(text);
      break;
    case win::kInternetOptionProxyPassword:
      h->request.proxyPassword = Text(text);
      break;
  }
  return true;
}

// After a followed redirect this is the target as the reply spelled it. Closed handles and those
// that are not requests give an empty text.
Text FakeInternet::QueryUrl(InternetHandle handle) {
  if (queryUrlFails) return Text();
  Handle* h = Find(handle);
  return h != nullptr && h->kind == Kind::Request ? h->url : Text();
}

InternetHandle FakeInternet::Connect(InternetHandle root, TextView host, uint16_t port,
                                     TextView user, TextView password, uint32_t service,
                                     uint32_t flags, InternetStatusSink* context,
                                     uint32_t* lastError) {
  Calling("connect");
  connectTimes.push_back(clock_ != nullptr ? clock_->Now() : 0);
  Handle connection;
  connection.kind =
      service == win::kInternetServiceFtp ? Kind::FtpConnection : Kind::HttpConnection;
  connection.root = root;
  connection.parent = root;
  connection.sink = context;
  connection.host = Text(host);
  connection.port = port;
  connection.user = Text(user);
  connection.password = Text(password);
  // An HTTP connection is made without looking at the host, so name and connection errors appear
  // at the send. An FTP one is checked here, and its failures return at once without a completion,
  // even with answerLater set.
  if (connection.kind == Kind::FtpConnection) {
    // The login happens now, at once, as it does on the system's client.
    if (unresolvableHosts.count(Text(host)) != 0) {
      *lastError = win::kErrorInternetNameNotResolved;
      return 0;
    }
    auto server = ftp_.find(Key(host, port));
    if (server == ftp_.end()) {
      *lastError = win::kErrorInternetCannotConnect;
      return 0;
    }
    if (!server->second.user.empty() &&
        (user != server->second.user || password != server->second.password)) {
      lastResponse_ = u"530 Login incorrect.";
      *lastError = win::kErrorInternetLoginFailure;
      return 0;
    }
    lastResponse_ = u"230 Login successful.";
  }
  (void)flags;
  return AnswerHandle(root, context, Add(connection), 0, lastError);
}

InternetHandle FakeInternet::HttpOpenRequest(InternetHandle connection, TextView verb,
                                             TextView object, TextView version, TextView referrer,
                                             TextView acceptType, uint32_t flags,
                                             InternetStatusSink* context, uint32_t* lastError) {
  Calling("open request");
  Handle* parent = Find(connection);
  Handle request;
  request.kind = Kind::Request;
  request.root = parent->root;
  request.parent = connection;
  request.sink = context;
  request.host = parent->host;
  request.port = parent->port;
  request.request.verb = Text(verb);
  request.request.object = Text(object);
  request.request.version = Text(version);
  request.request.flags = flags;
  // The connection's user name and password answer the server's requests for credentials.
  request.request.user = parent->user;
  request.request.password = parent->password;
  request.url = u"http://" + parent->host + u":" + UnsignedDecimal(parent->port) + Text(object);
  (void)referrer;
  (void)acceptType;
  return AnswerHandle(connection, context, Add(request), 0, lastError);
}

bool FakeInternet::HttpSendRequest(InternetHandle request, TextView headers, uint32_t* lastError) {
  Calling("send");
  Handle* h = Find(request);
  // Lines given to a send stay attached to the request for later sends.
  if (!headers.empty() && h->request.headers.find(headers) == Text::npos) {
    h->request.headers += Text(headers);
  }
  // Drops the previous answer, so that header queries find nothing after a send that fails before
  // it is answered.
  h->answered = false;
  h->headers.clear();
  h->stallAt = std::string::npos;
  const uint32_t error = Serve(*h, h->request.headers, 0);
  if (error == kSilent) {
    // Serve had already marked the request as answered, which is undone before the call is left
    // outstanding.
    h->answered = false;
    return NeverAnswer(*h, lastError);
  }
  return Answer(request, h->sink, error == 0 ? 1 : 0, error, lastError);
}

// Fills request with the answer and returns 0, or returns an error when there is none. A 401, 404
// or 407 also returns 0, since the exchange itself worked. The checks run from the outside in:
// name, server, certificate, proxy, resource, credentials, and then the next scripted reply.
uint32_t FakeInternet::Serve(Handle& request, TextView headers, int redirects) {
  if (unresolvableHosts.count(request.host) != 0) return win::kErrorInternetNameNotResolved;
  auto found = http_.find(Key(request.host, request.port));
  if (found == http_.end()) return win::kErrorInternetCannotConnect;
  FakeHttpServer& server = found->second;
  SentRequest sent = request.request;
  sent.host = request.host;
  sent.port = request.port;
  sent.headers = Text(headers);
  // Recorded before the certificate and credential checks, so refused attempts and the single hops
  // of a redirect are in the list.
  requests.push_back(sent);
  // An error accepted through ErrorDlg lets the next send of the same request pass, unless
  // certificateErrorPersists is set.
  if (server.certificateError != 0 &&
      (server.certificateErrorPersists ||
       request.acceptedCertificateErrors.count(server.certificateError) == 0)) {
    return server.certificateError;
  }
  request.answered = true;
  request.data.clear();
  request.position = 0;
  request.breakError = 0;
  if (!proxyUser.empty() && (sent.proxyUser != proxyUser || sent.proxyPassword != proxyPassword)) {
    request.status = 407;
    request.headers[win::kHttpQueryProxyAuthenticate] = proxyAuthenticateHeader;
    request.headers[win::kHttpQueryContentLength] = u"0";
    return 0;
  }
  auto resource = server.resources.find(request.request.object);
  if (resource == server.resources.end()) {
    request.status = 404;
    request.data = "not found";
    request.headers[win::kHttpQueryContentLength] = u"9";
    return 0;
  }
  HttpResource& r = resource->second;
  if (!r.user.empty() && (sent.user != r.user || sent.password != r.password)) {
    request.status = 401;
    request.headers[win::kHttpQueryWwwAuthenticate] = r.authenticateHeader;
    request.headers[win::kHttpQueryContentLength] = u"0";
    return 0;
  }
  HttpReply reply;
  // Taken after the 407, 404 and 401 answers have returned, so those do not use up a scripted
  // reply. With none left, a default HttpReply serves the resource.
  if (!r.replies.empty()) {
    reply = r.replies.front();
    r.replies.pop_front();
  }
  if (reply.sendError != 0) {
    request.answered = false;
    return reply.sendError;
  }
  if (reply.silent) return kSilent;
  if (!reply.redirectTo.empty() &&
      (request.request.flags & win::kInternetFlagNoAutoRedirect) != 0) {
    request.status = 302;
    request.headers[win::kHttpQueryLocation] = reply.redirectTo;
    request.data = "moved";
    request.headers[win::kHttpQueryContentLength] = u"5";
    return 0;
  }
  if (!reply.redirectTo.empty() && redirects < kRedirectLimit) {
    UrlParts target;
    CrackUrl(reply.redirectTo, &target);
    // The target replaces the request's own host, port and object, so a later send on this handle
    // starts there. The headers go along unchanged, Range included.
    request.host = target.host;
    request.port = target.port;
    request.request.object = target.path + target.extra;
    request.url = reply.redirectTo;
    return Serve(request, headers, redirects + 1);
  }
  const std::optional<uint64_t> start = RangeStart(headers);
  const bool ranged = start.has_value() && !reply.ignoreRange;
  const uint64_t size = r.hole + r.bytes.size();
  uint32_t status = reply.status;
  if (status == 0) status = !ranged ? 200 : *start >= size ? 416 : 206;
  std::string body = reply.body      ? *reply.body
                     : status == 206 ? From(r.bytes, r.hole, *start)
                     : status == 416 ? std::string()
                                     : r.bytes;
  if (status == 206 && reply.sendContentRange) {
    // The 0 serves a reply that sets status 206 and its own body for a request without a range.
    const uint64_t first = start.value_or(0);
    request.headers[win::kHttpQueryContentRange] = u"bytes " + UnsignedDecimal(first) + u"-" +
                                                   UnsignedDecimal(first + body.size() - 1) + u"/" +
                                                   UnsignedDecimal(size);
  }
  if (status == 416 && reply.sendContentRange) {
    request.headers[win::kHttpQueryContentRange] = u"bytes */" + UnsignedDecimal(size);
  }
  // Measured before the cut below: a 10-byte body with cutAt 4 announces 10 and delivers 4,
  // followed by cutError or, when that is 0, a plain early end.
  if (reply.sendContentLength) {
    request.headers[win::kHttpQueryContentLength] =
        UnsignedDecimal(static_cast<uint32_t>(body.size()));
  }
  // These two replace the computed values, and are sent even when the computed ones are switched
  // off.
  if (reply.contentLength) request.headers[win::kHttpQueryContentLength] = *reply.contentLength;
  if (reply.contentRange) request.headers[win::kHttpQueryContentRange] = *reply.contentRange;
  // Has to follow the header lines above to remove them; the raw header set next is then the only
  // one left.
  if (reply.noHead) {
    request.headers.clear();
    status = 200;
  }
  Text raw = FormatText(u"HTTP/1.1 %u Status\r\n", {status});
  if (!reply.noHead) raw += u"Server: fake\r\n";
  request.headers[win::kHttpQueryRawHeadersCrlf] =
      reply.noHead ? u"HTTP/1.0 200 OK" : raw + u"\r\n";
  request.lastModified = r.lastModified;
  request.status = status;
  request.data = body.substr(0, reply.cutAt);
  request.breakError = reply.cutError;
  request.stallAt = reply.stallAt;
  return 0;
}

bool FakeInternet::HttpQueryInfoNumber(InternetHandle request, uint32_t info, uint32_t* value,
                                       uint32_t* lastError) {
  Handle* h = Find(request);
  if (h == nullptr || !h->answered) {
    *lastError = win::kErrorHttpHeaderNotFound;
    return false;
  }
  if (info == win::kHttpQueryStatusCode) {
    *value = h->status;
    return true;
  }
  auto header = h->headers.find(info);
  if (header == h->headers.end()) {
    *lastError = win::kErrorHttpHeaderNotFound;
    return false;
  }
  // The value must be plain digits, as nothing is checked here. Numbers above 4294967295 wrap, so
  // "4294967296" reads as 0.
  uint32_t number = 0;
  for (char16_t c : header->second) number = number * 10 + (c - u'0');
  *value = number;
  return true;
}

bool FakeInternet::HttpQueryInfoText(InternetHandle request, uint32_t info, Text* value) {
  Handle* h = Find(request);
  if (h == nullptr || !h->answered) return false;
  auto header = h->headers.find(info);
  if (header == h->headers.end()) return false;
  *value = header->second;
  return true;
}

bool FakeInternet::HttpQueryInfoDate(InternetHandle request, uint32_t info, SystemTime* value) {
  Handle* h = Find(request);
  // Last-Modified is the one date answered, and it comes from the resource, not from the header
  // map.
  if (h == nullptr || !h->answered || info != win::kHttpQueryLastModified || !h->lastModified) {
    return false;
  }
  *value = *h->lastModified;
  return true;
}

uint32_t FakeInternet::ErrorDlg(WindowHandle owner, InternetHandle request, uint32_t error,
                                uint32_t flags) {
  errorDialogs.push_back({owner, error, flags});
  Handle* h = Find(request);
  // Acceptance is kept for this request and this error. Nothing is sent here; the caller has to
  // send again.
  if (errorDialogAnswer == win::kErrorSuccess && h != nullptr) {
    h->acceptedCertificateErrors.insert(error);
  }
  return errorDialogAnswer;
}

// The break shows only once the bytes before it have been read; 0 means no error, also at a normal
// end.
uint32_t FakeInternet::DataError(Handle& file) {
  return file.position >= file.data.size() ? file.breakError : 0;
}

// Leaves the call outstanding without scheduling a completion, whatever answerLater says; the sink
// hears of it when the handle is closed.
bool FakeInternet::NeverAnswer(Handle& handle, uint32_t* lastError) {
  if (handle.pending) callWhileOutstanding = true;
  handle.pending = true;
  *lastError = win::kErrorIoPending;
  return false;
}

bool FakeInternet::QueryDataAvailable(InternetHandle file, uint32_t* available,
                                      uint32_t* lastError) {
  Calling("query");
  Handle* h = Find(file);
  // Closing the handle during this call still writes to *available, so it must stay valid until
  // the cancelled completion.
  h->fillOnClose = [available] { *available = 0; };
  if (h->position >= h->stallAt) return NeverAnswer(*h, lastError);
  const uint32_t error = DataError(*h);
  if (error != 0) return Answer(file, h->sink, 0, error, lastError);
  // With 10 bytes, stallAt 4 and a larger chunkSize, the first query reports 4, and once those are
  // read the next is never answered. A count of 0 marks the end of the data. position is below
  // stallAt and not past the data here, so the subtraction cannot wrap.
  const size_t upTo = std::min(h->data.size(), h->stallAt);
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(upTo - h->position, chunkSize));
  h->lastAvailable = count;
  // On success the error argument carries the count to the sink if countInCompletion is set;
  // *available receives it either way.
  return Answer(file, h->sink, 1, countInCompletion ? count : 0, lastError,
                [available, count] { *available = count; });
}

bool FakeInternet::ReadFile(InternetHandle file, void* buffer, uint32_t bytes, uint32_t* read,
                            uint32_t* lastError) {
  Calling("read");
  Handle* h = Find(file);
  // A close during the read overwrites the whole buffer with 'x' and sets *read to 0, so the
  // buffer must outlive the handle until the cancelled completion.
  h->fillOnClose = [buffer, bytes, read] {
    std::fill_n(static_cast<char*>(buffer), bytes, 'x');
    *read = 0;
  };
  if (bytes > h->lastAvailable) readBeyondAvailable = true;
  largestRead = std::max(largestRead, bytes);
  const uint32_t error = DataError(*h);
  if (error != 0) return Answer(file, h->sink, 0, error, lastError);
  const uint32_t count =
      static_cast<uint32_t>(std::min<size_t>(h->data.size() - h->position, bytes));
  return Answer(file, h->sink, 1, countInCompletion ? count : 0, lastError,
                [this, file, buffer, read, count] {
                  // Copying and advancing wait for the delivery, so a read cancelled by a close
                  // hands over no data. The lookup needs no check, as Answer has just found the
                  // handle open.
                  Handle* open = Find(file);
                  std::copy_n(open->data.data() + open->position, count,
                              static_cast<char*>(buffer));
                  open->position += count;
                  *read = count;
                });
}

bool FakeInternet::CloseHandle(InternetHandle handle) {
  Handle* h = Find(handle);
  if (h == nullptr) return false;
  // Copied before anything is erased: h dangles afterwards, and CallbacksOn needs the chain up to
  // the root.
  const bool callbacks = CallbacksOn(*h);
  InternetStatusSink* sink = h->sink;
  const bool wasPending = h->pending;
  const std::function<void()> fill = h->fillOnClose;
  // Direct children go without a report to their sinks, and completions that Answer scheduled for
  // them find no entry and do nothing.
  for (auto it = handles_.begin(); it != handles_.end();) {
    if (it->second.parent == handle) {
      ++closedWithParent;
      it = handles_.erase(it);
    } else {
      ++it;
    }
  }
  handles_.erase(handle);
  // Without callbacks the outstanding call is dropped silently, and its buffers are not filled
  // either.
  if (!callbacks || sink == nullptr) return true;
  // A call still outstanding completes as cancelled, then the handle reports its closing.
  auto report = [sink, wasPending, fill] {
    if (wasPending) {
      if (fill) fill();
      sink->OnRequestComplete(0, kOperationCancelled);
    }
    sink->OnHandleClosing();
  };
  if (clock_ != nullptr) {
    clock_->Schedule(wasPending ? closeCompletionDelay : 1, report);
  } else {
    report();
  }
  return true;
}

InternetHandle FakeInternet::FtpOpenFile(InternetHandle connection, TextView path, uint32_t access,
                                         uint32_t flags, InternetStatusSink* context,
                                         uint32_t* lastError) {
  Calling("ftp open");
  Handle* parent = Find(connection);
  FakeFtpServer& server = ftp_[Key(parent->host, parent->port)];
  auto file = server.files.find(Text(path));
  ftpCommands.push_back(u"RETR " + Text(path));
  if (file == server.files.end()) {
    lastResponse_ = u"550 No such file or directory.";
    return AnswerHandle(connection, context, 0, win::kErrorInternetExtendedError, lastError);
  }
  Handle opened;
  opened.kind = Kind::FtpFile;
  opened.root = parent->root;
  opened.parent = connection;
  opened.sink = context;
  const auto hole = server.holes.find(Text(path));
  const uint64_t holeBytes = hole != server.holes.end() ? hole->second : 0;
  // restartAt was left by a REST command. A successful open uses it up, while the early return for
  // a missing file leaves it set; with restartIgnored the data starts at 0 regardless.
  opened.data = From(file->second, holeBytes, server.restartIgnored ? 0 : parent->restartAt);
  opened.size = holeBytes + file->second.size();
  parent->restartAt = 0;
  const Text cutKey = Key(parent->host, parent->port) + Text(path);
  // The insert succeeds once per server and path, so the first transfer is cut and a repeat runs
  // to the end. cutAt counts from the restart offset, and min keeps resize from lengthening
  // shorter data.
  if (server.cutAt != std::string::npos && ftpCutDone_.insert(cutKey).second) {
    opened.data.resize(std::min(opened.data.size(), server.cutAt));
    opened.breakError = server.cutError;
  }
  lastResponse_ = u"150 Opening BINARY mode data connection.";
  (void)access;
  (void)flags;
  return AnswerHandle(connection, context, Add(opened), 0, lastError);
}

std::unique_ptr<FtpFindData> FakeInternet::NewFtpFindData() {
  return std::make_unique<FakeFtpFindData>();
}

InternetHandle FakeInternet::FtpFindFirstFile(InternetHandle connection, TextView path,
                                              FtpFindData& data, uint32_t flags,
                                              InternetStatusSink* context, uint32_t* lastError) {
  Calling("ftp find");
  Handle* parent = Find(connection);
  const FakeFtpServer& server = ftp_[Key(parent->host, parent->port)];
  auto file = server.files.find(Text(path));
  ftpCommands.push_back(u"LIST " + Text(path));
  if (file == server.files.end()) {
    return AnswerHandle(connection, context, 0, win::kErrorNoMoreFiles, lastError);
  }
  // The client fills the room when the listing arrives, whatever became of the handles meanwhile.
  const auto hole = server.holes.find(Text(path));
  const uint64_t size = (hole != server.holes.end() ? hole->second : 0) + file->second.size();
  // The cast is unchecked, so data must come from NewFtpFindData. It must also live until the
  // scheduled write, which runs even if the handle has been closed.
  auto& room = static_cast<FakeFtpFindData&>(data);
  if (answerLater && clock_ != nullptr) {
    const auto delay = delayOf.find(call_);
    clock_->Schedule(delay != delayOf.end() ? delay->second : completionDelay,
                     [&room, size] { room.size = size; });
  } else {
    room.size = size;
  }
  Handle search;
  search.kind = Kind::FtpFind;
  search.root = parent->root;
  search.parent = connection;
  search.sink = context;
  (void)flags;
  return AnswerHandle(connection, context, Add(search), 0, lastError);
}

bool FakeInternet::FtpCommand(InternetHandle connection, bool expectResponse, uint32_t flags,
                              TextView command, InternetStatusSink* context, uint32_t* lastError) {
  Calling("ftp command");
  Handle* h = Find(connection);
  const FakeFtpServer& server = ftp_[Key(h->host, h->port)];
  ftpCommands.emplace_back(command);
  Text reply = u"500 Unknown command.";
  if (command == u"TYPE I") {
    h->binary = true;
    reply = u"200 Type set to: Binary.";
  } else if (command.substr(0, 5) == u"REST ") {
    if (!server.restartSupported) {
      reply = u"502 Command not implemented.";
    } else if (!h->binary) {
      reply = u"501 Can't REST in ASCII mode.";
    } else {
      uint64_t offset = 0;
      for (char16_t c : command.substr(5)) offset = offset * 10 + (c - u'0');
      h->restartAt = offset;
      reply = u"350 Restarting at position " + UnsignedDecimal(offset) + u".";
    }
  }
  (void)expectResponse;
  (void)flags;
  // The result is 1 even for a 5xx reply, so a refusal shows only in the response text.
  return Answer(connection, context, 1, 0, lastError, [this, reply] { lastResponse_ = reply; });
}

// Gives the size of the whole file, hole included, whatever the restart offset. A closed handle
// and the stub give 0, the same as an empty file.
uint64_t FakeInternet::FtpGetFileSize(InternetHandle file) {
  Handle* h = Find(file);
  if (h == nullptr || ftpGetFileSizeIsStub) return 0;
  return h->size;
}

}  // namespace prereq::fake
