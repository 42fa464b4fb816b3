/*
 * Carries HTTP and FTP transfers through WinINet, whose entry points are bound from wininet.dll
 * when first needed. Handles build on one another: Open gives the root, Connect a connection on
 * it, and HttpOpenRequest, FtpOpenFile or FtpFindFirstFile the handle that is then queried or
 * read. The sink passed to the opening calls travels as WinINet's context number and comes back in
 * StatusCallback, which tells it of completions and closing. Failures of the transfer calls pass
 * through ClientError, so that callers see one numbering. In asynchronous mode ERROR_IO_PENDING
 * means that the answer comes later through the sink.
 */
#include "platform/win32/internet_win32.h"

#include <vector>

#include "platform/win32/late_bound.h"
#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

// Every WinINet entry is bound at its first call: most runs never download.
LateBound<decltype(&::InternetCrackUrlW)> kInternetCrackUrlW{L"wininet.dll", "InternetCrackUrlW"};
// Each entry is bound on its own, so a missing export fails only the methods that use it.
LateBound<decltype(&::InternetOpenW)> kInternetOpenW{L"wininet.dll", "InternetOpenW"};
LateBound<decltype(&::InternetSetStatusCallbackW)> kInternetSetStatusCallbackW{
    L"wininet.dll", "InternetSetStatusCallbackW"};
LateBound<decltype(&::InternetSetOptionW)> kInternetSetOptionW{L"wininet.dll",
                                                               "InternetSetOptionW"};
LateBound<decltype(&::InternetQueryOptionW)> kInternetQueryOptionW{L"wininet.dll",
                                                                   "InternetQueryOptionW"};
LateBound<decltype(&::InternetConnectW)> kInternetConnectW{L"wininet.dll", "InternetConnectW"};
LateBound<decltype(&::HttpOpenRequestW)> kHttpOpenRequestW{L"wininet.dll", "HttpOpenRequestW"};
LateBound<decltype(&::HttpSendRequestW)> kHttpSendRequestW{L"wininet.dll", "HttpSendRequestW"};
LateBound<decltype(&::HttpQueryInfoW)> kHttpQueryInfoW{L"wininet.dll", "HttpQueryInfoW"};
LateBound<decltype(&::InternetErrorDlg)> kInternetErrorDlg{L"wininet.dll", "InternetErrorDlg"};
LateBound<decltype(&::InternetQueryDataAvailable)> kInternetQueryDataAvailable{
    L"wininet.dll", "InternetQueryDataAvailable"};
LateBound<decltype(&::InternetReadFile)> kInternetReadFile{L"wininet.dll", "InternetReadFile"};
LateBound<decltype(&::InternetCloseHandle)> kInternetCloseHandle{L"wininet.dll",
                                                                 "InternetCloseHandle"};
LateBound<decltype(&::FtpOpenFileW)> kFtpOpenFileW{L"wininet.dll", "FtpOpenFileW"};
LateBound<decltype(&::FtpFindFirstFileW)> kFtpFindFirstFileW{L"wininet.dll", "FtpFindFirstFileW"};
LateBound<decltype(&::FtpCommandW)> kFtpCommandW{L"wininet.dll", "FtpCommandW"};
LateBound<decltype(&::FtpGetFileSize)> kFtpGetFileSize{L"wininet.dll", "FtpGetFileSize"};
LateBound<decltype(&::InternetGetLastResponseInfoW)> kInternetGetLastResponseInfoW{
    L"wininet.dll", "InternetGetLastResponseInfoW"};

// H and N only change the type of a handle; the number 0 and the null handle stand for each other,
// and ownership does not move.
HINTERNET H(InternetHandle handle) { return reinterpret_cast<HINTERNET>(handle); }
InternetHandle N(HINTERNET handle) { return reinterpret_cast<InternetHandle>(handle); }
// A null sink becomes context 0, for which WinINet makes no callbacks.
DWORD_PTR ContextOf(InternetStatusSink* sink) { return reinterpret_cast<DWORD_PTR>(sink); }
// The pointer borrows from text, which must outlive the call it is passed to.
const wchar_t* OrNone(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// Wine reports a reset connection and a stalled one with the raw socket codes; the reconnect
// rules are keyed on the client's own numbers.
uint32_t ClientError(DWORD error) {
  // 10054 becomes the client's connection-reset number and 10060 its timeout; any other code, 0
  // included, passes unchanged.
  if (error == WSAECONNRESET) return win::kErrorInternetConnectionReset;
  if (error == WSAETIMEDOUT) return win::kErrorInternetTimeout;
  return error;
}

uint32_t LastClientError() { return ClientError(GetLastError()); }

// A null handle from a call made with SetLastError(0) before it: in asynchronous mode Wine's
// FtpOpenFileW and FtpFindFirstFileW return null without setting an error and deliver the handle
// with REQUEST_COMPLETE. Windows always sets an error with a null handle, so this is pending only
// there.
uint32_t NullHandleError() {
  const DWORD error = GetLastError();
  // This is the code a pending call on Windows reports, so callers need only one test for pending.
  return error == 0 ? ERROR_IO_PENDING : ClientError(error);
}

// In asynchronous mode WinINet calls this on its own threads, so a sink has to be ready for calls
// from a thread other than the one that started the request.
void CALLBACK StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
  auto* sink = reinterpret_cast<InternetStatusSink*>(context);
  if (sink == nullptr) return;  // the root handle, made without a context
  if (status == INTERNET_STATUS_REQUEST_COMPLETE && info != nullptr) {
    const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
    // A successful completion's dwError may be a byte count, never a code to map.
    const uint32_t error = result->dwResult == 0 ? ClientError(result->dwError) : result->dwError;
    // dwResult is the new handle for an opening call and a truth value for the others. A
    // successful completion that carries the count 10054 thus reaches the sink as 10054, not as a
    // connection reset.
    sink->OnRequestComplete(result->dwResult, error);
  } else if (status == INTERNET_STATUS_HANDLE_CLOSING) {
    // This is the last notice for the handle. Until it arrives the sink must stay alive, because
    // WinINet still holds its address as the context.
    sink->OnHandleClosing();
  }
}

// The byte counts the client writes later, when a call completes asynchronously, go straight
// into the caller's 32-bit number.
static_assert(sizeof(DWORD) == sizeof(uint32_t));
// The caller's number must therefore stay in place until the pending call has completed.
DWORD* AsDword(uint32_t* value) { return reinterpret_cast<DWORD*>(value); }

// Holds the find record in the caller's hands, because an asynchronous search may fill it after
// the call has returned.
class Win32FtpFindData final : public FtpFindData {
 public:
  uint64_t Size() const override {
    // High 2 and low 10 make 8589934602; without widening first, the shift by 32 would be
    // undefined.
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }
  WIN32_FIND_DATAW data = {};
};

// Text parts asked for with a null pointer and a non-zero length come back as a pointer into the
// URL and a length; a part the URL lacks has length 0.
Text PartOf(const wchar_t* text, DWORD length) {
  return text == nullptr ? Text() : FromWide(text, length);
}

}  // namespace

// Splits the URL into parts and returns 0, or returns the error with *parts untouched. The scheme
// and port come back as numbers, the rest as texts.
uint32_t Win32Internet::CrackUrl(TextView url, UrlParts* parts) {
  std::wstring text = Wide(url);
  // The URL may carry a password: its wide copy is wiped on every way out.
  struct Wiped {
    // The wiper is declared after the text, so it runs first, while the characters are still
    // allocated. It holds a reference: a copy would be wiped in place of the real text.
    std::wstring& text;
    ~Wiped() { SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t)); }
  } wiped{text};
  URL_COMPONENTSW c = {};
  c.dwStructSize = sizeof(c);
  // Any non-zero length does here; 1 only asks for the part, and the call replaces it with the
  // real length.
  c.dwSchemeLength = 1;
  c.dwHostNameLength = 1;
  c.dwUserNameLength = 1;
  c.dwPasswordLength = 1;
  c.dwUrlPathLength = 1;
  c.dwExtraInfoLength = 1;
  uint32_t error = 0;
  auto function = kInternetCrackUrlW.Get(&error);
  if (function == nullptr) return error;
  // The returned error is read before the wiper runs, so wiping cannot change it.
  if (!function(text.c_str(), static_cast<DWORD>(text.size()), 0, &c)) return GetLastError();
  parts->scheme = c.nScheme;
  parts->port = c.nPort;
  // The pointers lead into the local text, so each part must be taken out before the method
  // returns. With the extra part asked for, a URL ending in /a?b gives the path /a and the extra
  // ?b.
  parts->host = PartOf(c.lpszHostName, c.dwHostNameLength);
  parts->path = PartOf(c.lpszUrlPath, c.dwUrlPathLength);
  parts->user = PartOf(c.lpszUserName, c.dwUserNameLength);
  parts->password = PartOf(c.lpszPassword, c.dwPasswordLength);
  parts->extra = PartOf(c.lpszExtraInfo, c.dwExtraInfoLength);
  return 0;
}

InternetHandle Win32Internet::Open(TextView agent, uint32_t accessType, TextView proxy,
                                   uint32_t flags, uint32_t* lastError) {
  auto function = kInternetOpenW.Get(lastError);
  if (function == nullptr) return 0;
  const std::wstring proxyText = Wide(proxy);
  // An empty proxy goes as null, which WinINet requires unless the access type names a proxy. No
  // bypass list is given.
  HINTERNET h = function(Wide(agent).c_str(), accessType, OrNone(proxyText), nullptr, flags);
  *lastError = h == nullptr ? GetLastError() : 0;
  return N(h);
}

// Handles made later from this one inherit the callback, so it belongs on the root before Connect.
// With install false, null removes it.
void Win32Internet::SetStatusCallback(InternetHandle handle, bool install) {
  auto function = kInternetSetStatusCallbackW.Get();
  if (function != nullptr) function(H(handle), install ? StatusCallback : nullptr);
}

bool Win32Internet::SetOptionNumber(InternetHandle handle, uint32_t option, uint32_t value) {
  auto function = kInternetSetOptionW.Get();
  DWORD number = value;
  // For a number the length is in bytes, unlike the text options below.
  return function != nullptr && function(H(handle), option, &number, sizeof(number)) != FALSE;
}

bool Win32Internet::SetOptionText(InternetHandle handle, uint32_t option, TextView text) {
  auto function = kInternetSetOptionW.Get();
  std::wstring value = Wide(text);
  // For a text option the length counts characters, not bytes, and the terminator is left out.
  const bool set = function != nullptr && function(H(handle), option, value.data(),
                                                   static_cast<DWORD>(value.size())) != FALSE;
  SecureZeroMemory(value.data(), value.size() * sizeof(wchar_t));  // it may be a password
  return set;
}

// Gives the URL the handle stands at, which after followed redirects can differ from the one
// requested; empty on any failure.
Text Win32Internet::QueryUrl(InternetHandle handle) {
  auto function = kInternetQueryOptionW.Get();
  if (function == nullptr) return Text();
  // The size is in bytes; too small a buffer reports ERROR_INSUFFICIENT_BUFFER and the size needed.
  DWORD bytes = 520;
  std::vector<wchar_t> buffer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The first round asks with 520 bytes and allocates 261 characters. The extra one is never
    // announced to the call, so the text ends in a null even when it fills the room. A failed call
    // has put the size it needs into bytes for the second round.
    buffer.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    if (function(H(handle), INTERNET_OPTION_URL, buffer.data(), &bytes)) {
      return FromWide(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return Text();
}

// Returns 0 with the reason in *lastError. For HTTP no traffic happens yet; an FTP connection logs
// on here.
InternetHandle Win32Internet::Connect(InternetHandle root, TextView host, uint16_t port,
                                      TextView user, TextView password, uint32_t service,
                                      uint32_t flags, InternetStatusSink* context,
                                      uint32_t* lastError) {
  auto function = kInternetConnectW.Get(lastError);
  if (function == nullptr) return 0;
  const std::wstring userText = Wide(user);
  std::wstring passwordText = Wide(password);
  // An empty user or password goes as null, not as an empty text: for FTP, null is what selects
  // WinINet's anonymous logon.
  HINTERNET h = function(H(root), Wide(host).c_str(), port, OrNone(userText), OrNone(passwordText),
                         service, flags, ContextOf(context));
  *lastError = h == nullptr ? LastClientError() : 0;
  // Wiped only after the last error is stored, so the wipe cannot disturb it.
  SecureZeroMemory(passwordText.data(), passwordText.size() * sizeof(wchar_t));
  return N(h);
}

// Only prepares the request; HttpSendRequest puts it on the wire.
InternetHandle Win32Internet::HttpOpenRequest(InternetHandle connection, TextView verb,
                                              TextView object, TextView version, TextView referrer,
                                              TextView acceptType, uint32_t flags,
                                              InternetStatusSink* context, uint32_t* lastError) {
  auto function = kHttpOpenRequestW.Get(lastError);
  if (function == nullptr) return 0;
  const std::wstring accept = Wide(acceptType);
  // WinINet reads the list up to a null pointer, so the second element is required. The first
  // points into accept, which is why that text is a named local.
  const wchar_t* acceptTypes[] = {accept.c_str(), nullptr};
  HINTERNET h =
      function(H(connection), Wide(verb).c_str(), Wide(object).c_str(), Wide(version).c_str(),
               Wide(referrer).c_str(), acceptTypes, flags, ContextOf(context));
  *lastError = h == nullptr ? LastClientError() : 0;
  return N(h);
}

// False with ERROR_IO_PENDING is no failure: the sink's OnRequestComplete brings the outcome.
// *lastError is not written when the call returns true.
bool Win32Internet::HttpSendRequest(InternetHandle request, TextView headers, uint32_t* lastError) {
  auto function = kHttpSendRequestW.Get(lastError);
  if (function == nullptr) return false;
  const std::wstring text = Wide(headers);
  // Without extra headers the call gets a null pointer and length 0. No request body is sent.
  if (function(H(request), OrNone(text), static_cast<DWORD>(text.size()), nullptr, 0)) {
    return true;
  }
  *lastError = LastClientError();
  return false;
}

// The number flag makes WinINet turn the header text into a 32-bit number, for example the status
// code into 404.
bool Win32Internet::HttpQueryInfoNumber(InternetHandle request, uint32_t info, uint32_t* value,
                                        uint32_t* lastError) {
  auto function = kHttpQueryInfoW.Get(lastError);
  if (function == nullptr) return false;
  DWORD number = 0;
  DWORD size = sizeof(number);
  // The error is passed on unmapped, and *value stays as it was. A response without the header
  // gives ERROR_HTTP_HEADER_NOT_FOUND.
  if (!function(H(request), info | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr)) {
    *lastError = GetLastError();
    return false;
  }
  *value = number;
  return true;
}

// Tells no reason for a failure: false covers a missing header as well as a missing export, and
// *value is then untouched.
bool Win32Internet::HttpQueryInfoText(InternetHandle request, uint32_t info, Text* value) {
  auto function = kHttpQueryInfoW.Get();
  if (function == nullptr) return false;
  // Room for 260 bytes first; a header that does not fit reports ERROR_INSUFFICIENT_BUFFER with
  // the size it needs in bytes, and is read once more with that room.
  DWORD bytes = 260;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    // The call overwrites size, with the length on success and the need on failure, so every round
    // starts it from bytes.
    DWORD size = bytes;
    // On success size is in bytes without the terminator: 10 bytes are a text of 5 characters.
    if (function(H(request), info, buffer.data(), &size, nullptr)) {
      *value = FromWide(buffer.data(), size / sizeof(wchar_t));
      return true;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    // The header text may need, say, 400 bytes; the second round then allocates 201 characters and
    // announces 400 bytes.
    bytes = size;
  }
  return false;
}

// WinINet parses the header's date itself. A missing header, an unreadable date or a missing
// export gives false and leaves *value alone.
bool Win32Internet::HttpQueryInfoDate(InternetHandle request, uint32_t info, SystemTime* value) {
  auto function = kHttpQueryInfoW.Get();
  SYSTEMTIME time = {};
  DWORD size = sizeof(time);
  // Binding is tested first, so a null function is never called. The values below are listed in
  // the field order of SYSTEMTIME, with the day of the week before the day.
  if (function == nullptr ||
      !function(H(request), info | HTTP_QUERY_FLAG_SYSTEMTIME, &time, &size, nullptr)) {
    return false;
  }
  *value = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
            time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  return true;
}

// Returns the dialog's own answer, such as ERROR_INTERNET_FORCE_RETRY when the request should be
// sent again, or the binding error when the dialog cannot be had.
uint32_t Win32Internet::ErrorDlg(WindowHandle owner, InternetHandle request, uint32_t error,
                                 uint32_t flags) {
  uint32_t unbound = 0;
  auto function = kInternetErrorDlg.Get(&unbound);
  if (function == nullptr) return unbound;
  // Without an owner window the desktop serves as parent, so the dialog has a window to belong to.
  HWND window = owner != 0 ? reinterpret_cast<HWND>(owner) : GetDesktopWindow();
  return function(window, H(request), error, flags, nullptr);
}

// True with *available at 0 means the end of the data. When the call is pending, WinINet writes
// the count later, so available must point to storage that lasts until then.
bool Win32Internet::QueryDataAvailable(InternetHandle file, uint32_t* available,
                                       uint32_t* lastError) {
  auto function = kInternetQueryDataAvailable.Get(lastError);
  if (function == nullptr) return false;
  if (function(H(file), AsDword(available), 0, 0)) return true;
  *lastError = LastClientError();
  return false;
}

bool Win32Internet::ReadFile(InternetHandle file, void* buffer, uint32_t bytes, uint32_t* read,
                             uint32_t* lastError) {
  auto function = kInternetReadFile.Get(lastError);
  if (function == nullptr) return false;
  // The end of the data is true with *read at 0. With a pending read both the buffer and the count
  // are filled after the return, so neither may be freed or reused before the completion.
  if (function(H(file), buffer, bytes, AsDword(read))) return true;
  *lastError = LastClientError();
  return false;
}

// The sink of the handle hears OnHandleClosing for this, possibly on another thread and after the
// return, so the sink must not be freed merely because this returned true.
bool Win32Internet::CloseHandle(InternetHandle handle) {
  auto function = kInternetCloseHandle.Get();
  return function != nullptr && function(H(handle)) != FALSE;
}

// Returns the handle of the remote file, or 0 with *lastError. When that is ERROR_IO_PENDING, the
// handle arrives as the result given to OnRequestComplete.
InternetHandle Win32Internet::FtpOpenFile(InternetHandle connection, TextView path, uint32_t access,
                                          uint32_t flags, InternetStatusSink* context,
                                          uint32_t* lastError) {
  auto function = kFtpOpenFileW.Get(lastError);
  if (function == nullptr) return 0;
  // Cleared after the binding, which may itself leave an error behind: NullHandleError takes 0 as
  // pending, so a stale code would turn a pending open into a failure.
  SetLastError(0);
  HINTERNET h = function(H(connection), Wide(path).c_str(), access, flags, ContextOf(context));
  *lastError = h == nullptr ? NullHandleError() : 0;
  return N(h);
}

// The only source of records that FtpFindFirstFile can accept.
std::unique_ptr<FtpFindData> Win32Internet::NewFtpFindData() {
  return std::make_unique<Win32FtpFindData>();
}

// The record must live until the search has completed, and its Size has meaning only from then on.
InternetHandle Win32Internet::FtpFindFirstFile(InternetHandle connection, TextView path,
                                               FtpFindData& data, uint32_t flags,
                                               InternetStatusSink* context, uint32_t* lastError) {
  auto function = kFtpFindFirstFileW.Get(lastError);
  if (function == nullptr) return 0;
  // An unchecked cast: data must come from NewFtpFindData, as any other FtpFindData would be
  // written over as if it were a Win32FtpFindData.
  auto& room = static_cast<Win32FtpFindData&>(data);
  // Cleared for the same reason as in FtpOpenFile: a null handle with error 0 is read as pending.
  SetLastError(0);
  HINTERNET h = function(H(connection), Wide(path).c_str(), &room.data, flags, ContextOf(context));
  *lastError = h == nullptr ? NullHandleError() : 0;
  return N(h);
}

// Like HttpSendRequest, false with ERROR_IO_PENDING means that the result follows through the
// sink.
bool Win32Internet::FtpCommand(InternetHandle connection, bool expectResponse, uint32_t flags,
                               TextView command, InternetStatusSink* context, uint32_t* lastError) {
  auto function = kFtpCommandW.Get(lastError);
  if (function == nullptr) return false;
  if (function(H(connection), expectResponse ? TRUE : FALSE, flags, Wide(command).c_str(),
               ContextOf(context), nullptr)) {
    return true;
  }
  *lastError = LastClientError();
  return false;
}

// Needs a handle from FtpOpenFile. It answers 0 when the export is missing, so FtpSizesOpenFiles
// is the way to learn beforehand whether the answer can be used.
uint64_t Win32Internet::FtpGetFileSize(InternetHandle file) {
  auto function = kFtpGetFileSize.Get();
  if (function == nullptr) return 0;
  DWORD high = 0;
  // The call returns the low half and puts the high half into its second argument; high 1 with low
  // 0 is 4294967296 bytes.
  const DWORD low = function(H(file), &high);
  return (uint64_t{high} << 32) | low;
}

bool Win32Internet::FtpSizesOpenFiles() {
  // Wine's FtpGetFileSize is a stub that answers 0; its ntdll names itself.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // The export exists only in Wine's ntdll. The module is already loaded in every process, so it
  // is looked up without taking a reference that would need freeing.
  const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  // On Wine the export can be bound and still be of no use, so both tests are needed.
  return !wine && kFtpGetFileSize.Get() != nullptr;
}

// Gives the server's last reply as text, such as the lines of an FTP server, for errors that carry
// no detail of their own. It is empty when nothing can be read.
Text Win32Internet::LastResponseInfo() {
  auto function = kInternetGetLastResponseInfoW.Get();
  if (function == nullptr) return Text();
  // The length is in characters; too small a buffer reports ERROR_INSUFFICIENT_BUFFER.
  DWORD room = 1000;
  for (int attempt = 0; attempt < 16; ++attempt) {
    // One character more than announced, so that a terminator always has room.
    std::vector<wchar_t> buffer(room + 1, L'\0');
    DWORD error = 0;
    // Set anew in each round because the call overwrites it.
    DWORD length = room;
    if (function(&error, buffer.data(), &length)) return FromWide(buffer.data(), length);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return Text();
    // Room doubles from 1000 characters, to 2000, 4000 and so on; the sixteenth and last round
    // offers 32768000, after which the text is given up.
    room *= 2;
  }
  return Text();
}

}  // namespace prereq::win32

// The logic has its own copies of these numbers, and the code above passes them to and from
// WinINet without translation. A copy that differed would make an error go unrecognized, so each
// is checked against the system header when this is built.
static_assert(prereq::win::kErrorInternetTimeout == ERROR_INTERNET_TIMEOUT);
static_assert(prereq::win::kErrorInternetExtendedError == ERROR_INTERNET_EXTENDED_ERROR);
static_assert(prereq::win::kErrorInternetNameNotResolved == ERROR_INTERNET_NAME_NOT_RESOLVED);
static_assert(prereq::win::kErrorInternetIncorrectUserName == ERROR_INTERNET_INCORRECT_USER_NAME);
static_assert(prereq::win::kErrorInternetIncorrectPassword == ERROR_INTERNET_INCORRECT_PASSWORD);
static_assert(prereq::win::kErrorInternetLoginFailure == ERROR_INTERNET_LOGIN_FAILURE);
static_assert(prereq::win::kErrorInternetCannotConnect == ERROR_INTERNET_CANNOT_CONNECT);
static_assert(prereq::win::kErrorInternetConnectionAborted == ERROR_INTERNET_CONNECTION_ABORTED);
static_assert(prereq::win::kErrorInternetConnectionReset == ERROR_INTERNET_CONNECTION_RESET);
static_assert(prereq::win::kErrorInternetSecCertDateInvalid ==
              ERROR_INTERNET_SEC_CERT_DATE_INVALID);
static_assert(prereq::win::kErrorInternetSecCertCnInvalid == ERROR_INTERNET_SEC_CERT_CN_INVALID);
static_assert(prereq::win::kErrorInternetClientAuthCertNeeded ==
              ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED);
static_assert(prereq::win::kErrorInternetInvalidCa == ERROR_INTERNET_INVALID_CA);
static_assert(prereq::win::kErrorHttpHeaderNotFound == ERROR_HTTP_HEADER_NOT_FOUND);
static_assert(prereq::win::kErrorHttpRedirectFailed == ERROR_HTTP_REDIRECT_FAILED);
static_assert(prereq::win::kErrorInternetHttpsToHttpOnRedir ==
              ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
static_assert(prereq::win::kErrorInternetDisconnected == ERROR_INTERNET_DISCONNECTED);
// Access types go straight to InternetOpenW and service numbers to InternetConnectW.
static_assert(prereq::win::kInternetOpenTypePreconfig == INTERNET_OPEN_TYPE_PRECONFIG);
static_assert(prereq::win::kInternetOpenTypeProxy == INTERNET_OPEN_TYPE_PROXY);
static_assert(prereq::win::kInternetServiceFtp == INTERNET_SERVICE_FTP);
static_assert(prereq::win::kInternetServiceHttp == INTERNET_SERVICE_HTTP);
// Flags are handed on as one combined word, so a wrong bit would silently select another behavior.
static_assert(prereq::win::kInternetFlagReload == INTERNET_FLAG_RELOAD);
static_assert(prereq::win::kInternetFlagAsync == INTERNET_FLAG_ASYNC);
static_assert(prereq::win::kInternetFlagPassive == INTERNET_FLAG_PASSIVE);
static_assert(prereq::win::kInternetFlagNoCacheWrite == INTERNET_FLAG_NO_CACHE_WRITE);
static_assert(prereq::win::kInternetFlagSecure == INTERNET_FLAG_SECURE);
static_assert(prereq::win::kInternetFlagKeepConnection == INTERNET_FLAG_KEEP_CONNECTION);
static_assert(prereq::win::kInternetFlagNoAutoRedirect == INTERNET_FLAG_NO_AUTO_REDIRECT);
static_assert(prereq::win::kInternetFlagIgnoreRedirectToHttp ==
              INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP);
static_assert(prereq::win::kInternetFlagIgnoreRedirectToHttps ==
              INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);
static_assert(prereq::win::kFtpTransferTypeBinary == FTP_TRANSFER_TYPE_BINARY);
// SetOptionNumber and SetOptionText hand these option numbers on as they are.
static_assert(prereq::win::kInternetOptionConnectTimeout == INTERNET_OPTION_CONNECT_TIMEOUT);
static_assert(prereq::win::kInternetOptionUsername == INTERNET_OPTION_USERNAME);
static_assert(prereq::win::kInternetOptionPassword == INTERNET_OPTION_PASSWORD);
static_assert(prereq::win::kInternetOptionProxyUsername == INTERNET_OPTION_PROXY_USERNAME);
static_assert(prereq::win::kInternetOptionProxyPassword == INTERNET_OPTION_PROXY_PASSWORD);
// These choose the header in the HttpQueryInfo methods, which add the number or date flag to them
// by OR.
static_assert(prereq::win::kHttpQueryContentLength == HTTP_QUERY_CONTENT_LENGTH);
static_assert(prereq::win::kHttpQueryLastModified == HTTP_QUERY_LAST_MODIFIED);
static_assert(prereq::win::kHttpQueryStatusCode == HTTP_QUERY_STATUS_CODE);
static_assert(prereq::win::kHttpQueryLocation == HTTP_QUERY_LOCATION);
static_assert(prereq::win::kHttpQueryWwwAuthenticate == HTTP_QUERY_WWW_AUTHENTICATE);
static_assert(prereq::win::kHttpQueryProxyAuthenticate == HTTP_QUERY_PROXY_AUTHENTICATE);
static_assert(prereq::win::kHttpQueryContentRange == HTTP_QUERY_CONTENT_RANGE);
static_assert(prereq::win::kHttpQueryRawHeadersCrlf == HTTP_QUERY_RAW_HEADERS_CRLF);
// ErrorDlg passes these flags on unchanged.
static_assert(prereq::win::kFlagsErrorUiFilterForErrors == FLAGS_ERROR_UI_FILTER_FOR_ERRORS);
static_assert(prereq::win::kFlagsErrorUiFlagsChangeOptions == FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS);
static_assert(prereq::win::kFlagsErrorUiFlagsGenerateData == FLAGS_ERROR_UI_FLAGS_GENERATE_DATA);
