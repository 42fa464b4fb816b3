// A scripted internet client: URL splitting by the rules InternetCrackUrlW follows, and fake HTTP
// and FTP servers that answer at once or later (through the fake clock), cut a body at a chosen
// byte, ignore a Range line, leave out Content-Length, ask for credentials, refuse an FTP login.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_system.h"
#include "platform/internet.h"

namespace prereq::fake {

// One answer of a fake HTTP server. Left at its defaults it is what a plain server sends: 200 with
// the whole resource, or 206 from the requested offset to a Range request.
struct HttpReply {
  uint32_t status = 0;              // 0: 200 or 206 as above
  std::optional<std::string> body;  // none: the resource's bytes (from the range start for 206)
  bool ignoreRange = false;         // 200 with the whole body to a Range request
  bool sendContentLength = true;
  bool sendContentRange = true;  // with a 206 or a 416
  uint32_t sendError = 0;        // the send fails with this error
  // After cutAt body bytes the data breaks off: with cutError on the next query or read, or, with
  // cutError 0, as a plain end of the data.
  size_t cutAt = std::string::npos;
  uint32_t cutError = 0;
  // The client follows to this URL; a request that asked for no automatic redirects gets 302
  // with it as the Location (which may then be a relative one).
  Text redirectTo;
  // A server that goes silent: the send never completes (silent), or after stallAt body bytes
  // the next query never does; only closing the handle ends the call.
  bool silent = false;
  size_t stallAt = std::string::npos;
  // Headers as the server writes them, in place of the ones it would send: Content-Length and
  // Content-Range (with any status).
  std::optional<Text> contentLength;
  std::optional<Text> contentRange;
  // The body comes without a status line or headers: the client makes up a "200 OK" without a
  // header line.
  bool noHead = false;
};

struct HttpResource {
  std::string bytes;
  // The resource is a sparse file: this many bytes that no test holds come before the bytes.
  // Tests ask only for ranges past them.
  uint64_t hole = 0;
  // When set, requests without this server user name and password get 401 with this header.
  Text user;
  Text password;
  Text authenticateHeader = u"Basic realm=\"Files\"";
  std::optional<SystemTime> lastModified;
  std::deque<HttpReply> replies;  // one per request, in order; then the default reply
};

struct FakeHttpServer {
  std::map<Text, HttpResource> resources;  // by object name (path and extra part)
  // Sends fail with this certificate error until InternetErrorDlg accepted it for the request
  // (for ever, when it persists).
  uint32_t certificateError = 0;
  bool certificateErrorPersists = false;
};

struct FakeFtpServer {
  Text user;  // empty: anonymous logins
  Text password;
  std::map<Text, std::string> files;
  std::map<Text, uint64_t> holes;    // as HttpResource::hole, by path
  bool restartSupported = true;      // REST accepted (only in binary mode)
  size_t cutAt = std::string::npos;  // the first retrieval ends after this many bytes
  uint32_t cutError = 0;
  bool restartIgnored = false;  // REST is accepted, and the file still comes from byte 0
};

// What reached a server: one HTTP send.
struct SentRequest {
  Text host;
  uint16_t port = 0;
  Text verb;
  Text object;
  Text version;
  uint32_t flags = 0;
  Text headers;
  Text user;  // the credentials set on the request
  Text password;
  Text proxyUser;
  Text proxyPassword;
};

struct ErrorDialogCall {
  WindowHandle owner;
  uint32_t error;
  uint32_t flags;
};

class FakeInternet final : public Internet {
 public:
  // Without a clock every call answers at once.
  explicit FakeInternet(FakeClock* clock = nullptr) : clock_(clock) {}

  // Servers, by host and port. A host in unresolvableHosts fails with 12007; any other host or
  // port without a server with 12029.
  FakeHttpServer& HttpServer(TextView host, uint16_t port) { return http_[Key(host, port)]; }
  HttpResource& AddResource(TextView host, uint16_t port, TextView object, std::string bytes);
  FakeFtpServer& FtpServer(TextView host, uint16_t port) { return ftp_[Key(host, port)]; }
  std::set<Text> unresolvableHosts;
  // A proxy that wants these credentials (empty user: no proxy authentication).
  Text proxyUser;
  Text proxyPassword;
  Text proxyAuthenticateHeader = u"Basic realm=\"Proxy\"";

  // Answer mode: calls that may complete later do so after completionDelay milliseconds of the
  // clock. countInCompletion: a pending query or read reports its count as the completion's error
  // value too (as Wine does), not only in the caller's number.
  bool answerLater = false;
  uint32_t completionDelay = 30;
  // The completion delay of one kind of call in place of completionDelay: "connect", "open
  // request", "send", "query", "read", "ftp open", "ftp find", "ftp command".
  std::map<std::string, uint32_t> delayOf;
  // A call still outstanding when its handle is closed completes, cancelled, this long after the
  // close; a pending query or read fills its count (and the read its buffer) as it does.
  uint32_t closeCompletionDelay = 1;
  bool countInCompletion = true;
  // The most a query reports as available at once.
  uint32_t chunkSize = 8192;
  // What InternetErrorDlg answers.
  uint32_t errorDialogAnswer = win::kErrorCancelled;
  // FtpGetFileSize answers 0 for every file, as a stub does.
  bool ftpGetFileSizeIsStub = false;
  // Open fails with this error.
  uint32_t failOpen = 0;
  // QueryUrl cannot tell where a request is.
  bool queryUrlFails = false;

  // What happened, for the tests.
  std::vector<SentRequest> requests;
  std::vector<Text> ftpCommands;  // every FtpCommand, and "RETR path" for every file opened
  std::vector<ErrorDialogCall> errorDialogs;
  std::vector<uint64_t> connectTimes;  // clock time of every connect
  std::map<uint32_t, uint32_t> rootOptions;
  std::map<uint32_t, Text> rootTextOptions;
  Text openAgent;
  uint32_t openAccessType = 0;
  Text openProxy;
  uint32_t openFlags = 0;
  uint32_t largestRead = 0;
  bool readBeyondAvailable = false;   // a read asked for more than the last query reported
  bool callWhileOutstanding = false;  // a call on a handle whose earlier call was still pending
  int closedWithParent = 0;           // handles still open when their parent was closed
  int OpenHandles() const { return static_cast<int>(handles_.size()); }

  uint32_t CrackUrl(TextView url, UrlParts* parts) override;
  InternetHandle Open(TextView agent, uint32_t accessType, TextView proxy, uint32_t flags,
                      uint32_t* lastError) override;
  void SetStatusCallback(InternetHandle handle, bool install) override;
  bool SetOptionNumber(InternetHandle handle, uint32_t option, uint32_t value) override;
  bool SetOptionText(InternetHandle handle, uint32_t option, TextView text) override;
  Text QueryUrl(InternetHandle handle) override;
  InternetHandle Connect(InternetHandle root, TextView host, uint16_t port, TextView user,
                         TextView password, uint32_t service, uint32_t flags,
                         InternetStatusSink* context, uint32_t* lastError) override;
  InternetHandle HttpOpenRequest(InternetHandle connection, TextView verb, TextView object,
                                 TextView version, TextView referrer, TextView acceptType,
                                 uint32_t flags, InternetStatusSink* context,
                                 uint32_t* lastError) override;
  bool HttpSendRequest(InternetHandle request, TextView headers, uint32_t* lastError) override;
  bool HttpQueryInfoNumber(InternetHandle request, uint32_t info, uint32_t* value,
                           uint32_t* lastError) override;
  bool HttpQueryInfoText(InternetHandle request, uint32_t info, Text* value) override;
  bool HttpQueryInfoDate(InternetHandle request, uint32_t info, SystemTime* value) override;
  uint32_t ErrorDlg(WindowHandle owner, InternetHandle request, uint32_t error,
                    uint32_t flags) override;
  bool QueryDataAvailable(InternetHandle file, uint32_t* available, uint32_t* lastError) override;
  bool ReadFile(InternetHandle file, void* buffer, uint32_t bytes, uint32_t* read,
                uint32_t* lastError) override;
  bool CloseHandle(InternetHandle handle) override;
  InternetHandle FtpOpenFile(InternetHandle connection, TextView path, uint32_t access,
                             uint32_t flags, InternetStatusSink* context,
                             uint32_t* lastError) override;
  std::unique_ptr<FtpFindData> NewFtpFindData() override;
  InternetHandle FtpFindFirstFile(InternetHandle connection, TextView path, FtpFindData& data,
                                  uint32_t flags, InternetStatusSink* context,
                                  uint32_t* lastError) override;
  bool FtpCommand(InternetHandle connection, bool expectResponse, uint32_t flags, TextView command,
                  InternetStatusSink* context, uint32_t* lastError) override;
  uint64_t FtpGetFileSize(InternetHandle file) override;
  bool FtpSizesOpenFiles() override { return !ftpGetFileSizeIsStub; }
  Text LastResponseInfo() override { return lastResponse_; }

 private:
  enum class Kind { Root, HttpConnection, FtpConnection, Request, FtpFile, FtpFind };
  struct Handle {
    Kind kind;
    InternetHandle root = 0;
    InternetHandle parent = 0;
    InternetStatusSink* sink = nullptr;
    bool callbackInstalled = false;  // roots only
    Text host;
    uint16_t port = 0;
    Text user;
    Text password;
    // Requests.
    SentRequest request;
    Text url;
    std::set<uint32_t> acceptedCertificateErrors;
    bool answered = false;
    uint32_t status = 0;
    std::map<uint32_t, Text> headers;  // by HTTP_QUERY_ number
    std::optional<SystemTime> lastModified;
    // Data of a request or FTP file.
    std::string data;
    size_t position = 0;
    uint32_t breakError = 0;  // after the data, instead of its end
    size_t stallAt = std::string::npos;
    uint32_t lastAvailable = 0;
    bool pending = false;
    std::function<void()> fillOnClose;  // what a pending query or read writes when cancelled
    // FTP connections.
    bool binary = false;
    uint64_t restartAt = 0;
    // FTP files: the whole size, whatever the restart left out of the data.
    uint64_t size = 0;
  };

  static Text Key(TextView host, uint16_t port);
  Handle* Find(InternetHandle handle);
  InternetHandle Add(Handle handle);
  bool CallbacksOn(const Handle& handle);
  // Completes a call: at once (true, with the result in place), or later through the sink.
  bool Answer(InternetHandle handle, InternetStatusSink* sink, uintptr_t result, uint32_t error,
              uint32_t* lastError, std::function<void()> deliver = nullptr);
  // The delay of the completions of the call being made.
  void Calling(const char* call) { call_ = call; }
  InternetHandle AnswerHandle(InternetHandle parent, InternetStatusSink* sink, InternetHandle made,
                              uint32_t error, uint32_t* lastError);
  // The server's answer to a send: 0, or the error the send fails with.
  uint32_t Serve(Handle& request, TextView headers, int redirects);
  void ServeResource(Handle& request, HttpResource& resource, uint32_t rangeStart, bool ranged);
  uint32_t DataError(Handle& file);
  // Leaves the call outstanding until the handle is closed.
  bool NeverAnswer(Handle& handle, uint32_t* lastError);

  FakeClock* clock_;
  std::map<Text, FakeHttpServer> http_;
  std::map<Text, FakeFtpServer> ftp_;
  std::set<Text> ftpCutDone_;
  std::map<InternetHandle, Handle> handles_;
  InternetHandle nextHandle_ = 0x100;
  Text lastResponse_;
  std::string call_;
};

}  // namespace prereq::fake
