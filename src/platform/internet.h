// Internet client services (wininet.dll): URL splitting, and the subset of WinINet in
// asynchronous mode that a download uses: open, connect, HTTP requests, FTP files and commands,
// reading, credentials and certificate questions, and the status callback.
//
// Every operation mirrors one WinINet call with the same parameters; the numbers the logic passes
// (flags, options, query codes) are the constants below, each checked against <wininet.h> by the
// win32 layer. An operation that may complete later reports ERROR_IO_PENDING (997) and then
// completes through InternetStatusSink::OnRequestComplete of the context it was given.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace prereq {

namespace win {
// Error numbers of the client. 10054 and 10060, raw socket errors that some clients report, are
// handed out as 12031 and 12002.
constexpr uint32_t kErrorInternetTimeout = 12002;
constexpr uint32_t kErrorInternetExtendedError = 12003;
constexpr uint32_t kErrorInternetNameNotResolved = 12007;
constexpr uint32_t kErrorInternetIncorrectUserName = 12013;
constexpr uint32_t kErrorInternetIncorrectPassword = 12014;
constexpr uint32_t kErrorInternetLoginFailure = 12015;
constexpr uint32_t kErrorInternetCannotConnect = 12029;
constexpr uint32_t kErrorInternetConnectionAborted = 12030;
constexpr uint32_t kErrorInternetConnectionReset = 12031;
constexpr uint32_t kErrorInternetSecCertDateInvalid = 12037;
constexpr uint32_t kErrorInternetSecCertCnInvalid = 12038;
constexpr uint32_t kErrorInternetHttpsToHttpOnRedir = 12040;
constexpr uint32_t kErrorInternetClientAuthCertNeeded = 12044;
constexpr uint32_t kErrorInternetInvalidCa = 12045;
constexpr uint32_t kErrorHttpHeaderNotFound = 12150;
constexpr uint32_t kErrorHttpRedirectFailed = 12156;
constexpr uint32_t kErrorInternetDisconnected = 12163;

constexpr uint32_t kInternetOpenTypePreconfig = 0;
constexpr uint32_t kInternetOpenTypeProxy = 3;
constexpr uint32_t kInternetServiceFtp = 1;
constexpr uint32_t kInternetServiceHttp = 3;

constexpr uint32_t kInternetFlagReload = 0x80000000u;
constexpr uint32_t kInternetFlagAsync = 0x10000000u;
constexpr uint32_t kInternetFlagPassive = 0x08000000u;
constexpr uint32_t kInternetFlagNoCacheWrite = 0x04000000u;
constexpr uint32_t kInternetFlagSecure = 0x00800000u;
constexpr uint32_t kInternetFlagKeepConnection = 0x00400000u;
constexpr uint32_t kInternetFlagNoAutoRedirect = 0x00200000u;
constexpr uint32_t kInternetFlagIgnoreRedirectToHttp = 0x00008000u;
constexpr uint32_t kInternetFlagIgnoreRedirectToHttps = 0x00004000u;
constexpr uint32_t kFtpTransferTypeBinary = 0x2;

constexpr uint32_t kInternetOptionConnectTimeout = 2;
constexpr uint32_t kInternetOptionUsername = 28;
constexpr uint32_t kInternetOptionPassword = 29;
constexpr uint32_t kInternetOptionProxyUsername = 43;
constexpr uint32_t kInternetOptionProxyPassword = 44;

constexpr uint32_t kHttpQueryContentLength = 5;
constexpr uint32_t kHttpQueryLastModified = 11;
constexpr uint32_t kHttpQueryStatusCode = 19;
constexpr uint32_t kHttpQueryRawHeadersCrlf = 22;
constexpr uint32_t kHttpQueryLocation = 33;
constexpr uint32_t kHttpQueryWwwAuthenticate = 40;
constexpr uint32_t kHttpQueryProxyAuthenticate = 41;
constexpr uint32_t kHttpQueryContentRange = 53;

constexpr uint32_t kFlagsErrorUiFilterForErrors = 0x1;
constexpr uint32_t kFlagsErrorUiFlagsChangeOptions = 0x2;
constexpr uint32_t kFlagsErrorUiFlagsGenerateData = 0x4;
}  // namespace win

// An HINTERNET as a number; 0 is none.
using InternetHandle = uintptr_t;

// The parts of a URL as InternetCrackUrlW gives them. A text part the URL does not have is empty.
// The password is wiped when the parts go.
struct UrlParts {
  UrlParts() = default;
  UrlParts(const UrlParts&) = default;
  UrlParts(UrlParts&&) = default;
  UrlParts& operator=(const UrlParts&) = default;
  UrlParts& operator=(UrlParts&&) = default;
  ~UrlParts() { WipeText(&password); }

  int32_t scheme = win::kInternetSchemeUnknown;  // kInternetSchemeHttp, ...
  uint16_t port = 0;                             // as written, else the scheme's default port
  Text host;
  Text path;  // without the extra part
  Text user;
  Text password;
  Text extra;  // query and fragment, with their leading '?' or '#'
};

// A SYSTEMTIME; all zero when not known.
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// The context of the calls that may complete later: the status callback reports to it, on the
// client's own threads, for every handle made with it.
class InternetStatusSink {
 public:
  virtual ~InternetStatusSink() = default;
  // INTERNET_STATUS_REQUEST_COMPLETE with the INTERNET_ASYNC_RESULT: result is dwResult (the new
  // handle, or TRUE/FALSE), error is dwError (the failure when result is 0; for query data
  // available and read, possibly the byte count).
  virtual void OnRequestComplete(uintptr_t result, uint32_t error) = 0;
  // INTERNET_STATUS_HANDLE_CLOSING.
  virtual void OnHandleClosing() = 0;
};

// Room for the WIN32_FIND_DATAW that FtpFindFirstFileW fills, possibly after the call returned.
class FtpFindData {
 public:
  virtual ~FtpFindData() = default;
  virtual uint64_t Size() const = 0;  // nFileSizeHigh and nFileSizeLow
};

class Internet {
 public:
  virtual ~Internet() = default;
  // InternetCrackUrlW(url, length, no flags) with every text part requested. Returns 0 with
  // *parts filled, or GetLastError() right after the call when the URL cannot be split (*parts
  // then untouched).
  virtual uint32_t CrackUrl(TextView url, UrlParts* parts) = 0;

  // InternetOpenW(agent, accessType, proxy (none when empty), no bypass list, flags). The root
  // handle, or 0 with *lastError set.
  virtual InternetHandle Open(TextView agent, uint32_t accessType, TextView proxy, uint32_t flags,
                              uint32_t* lastError) = 0;
  // InternetSetStatusCallbackW(handle, the status callback) when install is set, else with none.
  // Handles made below the handle report to the sink they were made with.
  virtual void SetStatusCallback(InternetHandle handle, bool install) = 0;
  // InternetSetOptionW with a 4-byte number. False on failure.
  virtual bool SetOptionNumber(InternetHandle handle, uint32_t option, uint32_t value) = 0;
  // InternetSetOptionW with the text and its length in characters. False on failure.
  virtual bool SetOptionText(InternetHandle handle, uint32_t option, TextView text) = 0;
  // InternetQueryOptionW(INTERNET_OPTION_URL): the URL the handle is at, after any redirect;
  // empty when it cannot be read.
  virtual Text QueryUrl(InternetHandle handle) = 0;
  // InternetConnectW(root, host, port, user, password (each none when empty), service, flags,
  // context). The connection handle; or 0 with *lastError set (997: it arrives later as the
  // result of OnRequestComplete).
  virtual InternetHandle Connect(InternetHandle root, TextView host, uint16_t port, TextView user,
                                 TextView password, uint32_t service, uint32_t flags,
                                 InternetStatusSink* context, uint32_t* lastError) = 0;
  // HttpOpenRequestW(connection, verb, object, version, referrer, {acceptType, none}, flags,
  // context). The request handle, or 0 with *lastError set as for Connect.
  virtual InternetHandle HttpOpenRequest(InternetHandle connection, TextView verb, TextView object,
                                         TextView version, TextView referrer, TextView acceptType,
                                         uint32_t flags, InternetStatusSink* context,
                                         uint32_t* lastError) = 0;
  // HttpSendRequestW(request, headers and their length (none when empty), no optional data).
  // True when sent; false with *lastError (997: the outcome follows through the request's sink).
  virtual bool HttpSendRequest(InternetHandle request, TextView headers, uint32_t* lastError) = 0;
  // HttpQueryInfoW(request, info | HTTP_QUERY_FLAG_NUMBER, 4 bytes). False with *lastError
  // (ERROR_HTTP_HEADER_NOT_FOUND for a missing header), *value untouched.
  virtual bool HttpQueryInfoNumber(InternetHandle request, uint32_t info, uint32_t* value,
                                   uint32_t* lastError) = 0;
  // HttpQueryInfoW(request, info) as text: first into 260 bytes, then once more into the size
  // the call asked for. False when the header is missing or unreadable, *value untouched.
  virtual bool HttpQueryInfoText(InternetHandle request, uint32_t info, Text* value) = 0;
  // HttpQueryInfoW(request, info | HTTP_QUERY_FLAG_SYSTEMTIME). False on failure, *value untouched.
  virtual bool HttpQueryInfoDate(InternetHandle request, uint32_t info, SystemTime* value) = 0;
  // InternetErrorDlg(owner, or the desktop window when 0, request, error, flags, no data): what
  // it returns (ERROR_SUCCESS when the user accepted).
  virtual uint32_t ErrorDlg(WindowHandle owner, InternetHandle request, uint32_t error,
                            uint32_t flags) = 0;
  // InternetQueryDataAvailable(file, available, 0, 0). True with *available (0 at the end of the
  // data); false with *lastError (997: *available and the sink's error follow later, so
  // *available must stay valid until the completion).
  virtual bool QueryDataAvailable(InternetHandle file, uint32_t* available,
                                  uint32_t* lastError) = 0;
  // InternetReadFile(file, buffer, bytes, read). True with *read (0 at the end of the data);
  // false with *lastError (997: buffer and *read are filled later and must stay valid).
  virtual bool ReadFile(InternetHandle file, void* buffer, uint32_t bytes, uint32_t* read,
                        uint32_t* lastError) = 0;
  // InternetCloseHandle. False when the handle was not open.
  virtual bool CloseHandle(InternetHandle handle) = 0;

  // FtpOpenFileW(connection, path, access, flags, context). The file handle, or 0 with *lastError
  // set as for Connect.
  virtual InternetHandle FtpOpenFile(InternetHandle connection, TextView path, uint32_t access,
                                     uint32_t flags, InternetStatusSink* context,
                                     uint32_t* lastError) = 0;
  // Room for one FtpFindFirstFile answer.
  virtual std::unique_ptr<FtpFindData> NewFtpFindData() = 0;
  // FtpFindFirstFileW(connection, path, data, flags, context). The search handle, or 0 with
  // *lastError set as for Connect; data is filled by the time the handle is there.
  virtual InternetHandle FtpFindFirstFile(InternetHandle connection, TextView path,
                                          FtpFindData& data, uint32_t flags,
                                          InternetStatusSink* context, uint32_t* lastError) = 0;
  // FtpCommandW(connection, expectResponse, flags, command, context, no response handle). True
  // when done; false with *lastError (997: the completion follows; the command entry missing
  // from the library: ERROR_PROC_NOT_FOUND).
  virtual bool FtpCommand(InternetHandle connection, bool expectResponse, uint32_t flags,
                          TextView command, InternetStatusSink* context, uint32_t* lastError) = 0;
  // FtpGetFileSize(file) with its high part: the size; 0 when the entry is missing. (Wine's is a
  // stub that answers 0.)
  virtual uint64_t FtpGetFileSize(InternetHandle file) = 0;
  // Whether FtpGetFileSize tells the size of an open file. False where the entry is missing or
  // is a stub that answers 0 for every file; the size is then found before the file is opened.
  virtual bool FtpSizesOpenFiles() = 0;
  // InternetGetLastResponseInfoW into 1000 characters, doubled while the call reports
  // ERROR_INSUFFICIENT_BUFFER: the server's last response text on this thread; empty when none.
  virtual Text LastResponseInfo() = 0;
};

// Owns one handle of the client: closes it (InternetCloseHandle) when replaced or destroyed,
// unless it was released first.
class OwnedInternetHandle {
 public:
  explicit OwnedInternetHandle(Internet& internet, InternetHandle handle = 0)
      : internet_(internet), handle_(handle) {}
  ~OwnedInternetHandle() { Reset(); }
  OwnedInternetHandle(const OwnedInternetHandle&) = delete;
  OwnedInternetHandle& operator=(const OwnedInternetHandle&) = delete;
  InternetHandle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }
  void Reset(InternetHandle handle = 0) {
    if (handle_ != 0) internet_.CloseHandle(handle_);
    handle_ = handle;
  }
  // Gives up ownership: the caller closes the handle.
  InternetHandle Release() {
    const InternetHandle handle = handle_;
    handle_ = 0;
    return handle;
  }

 private:
  Internet& internet_;
  InternetHandle handle_;
};

}  // namespace prereq
