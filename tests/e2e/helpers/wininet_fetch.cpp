/* wininet_fetch URL OUTFILE [--async] [--range N] [--user U --pass P]
                 [--proxy-user U --proxy-pass P] [--timeout MS]
   The bare WinINet download a download job is measured against: one 51200-byte buffer, "query
   data available" and then a read of what is there, into OUTFILE. HTTP, HTTPS and FTP.
   --range N asks for the bytes from N on (HTTP Range line; FTP REST after TYPE I). A 401 or a
   407 is answered once with the given credentials. Prints a "response CODE" line for each HTTP
   answer and then one result line:
     result status=CODE length=CONTENT_LENGTH bytes=RECEIVED ms=ELAPSED error=LAST_ERROR call=NAME
   (length -1: none announced; call "-": no call failed). Exit code 0 when no call failed. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "platform/win32/win32_api.h"

namespace {

constexpr DWORD kBufferSize = 51200;
constexpr DWORD_PTR kContext = 1;

struct Options {
  const wchar_t* url = nullptr;
  const wchar_t* out = nullptr;
  bool async = false;
  long long range = -1;
  const wchar_t* user = nullptr;
  const wchar_t* password = nullptr;
  const wchar_t* proxyUser = nullptr;
  const wchar_t* proxyPassword = nullptr;
  DWORD timeoutMs = 0;    // 0: WinINet's own timeouts
  DWORD waitMs = 120000;  // the longest wait for one asynchronous call
};

struct Outcome {
  long status = 0;
  long long length = -1;
  long long bytes = 0;
  DWORD error = 0;
  const char* call = "-";
};

Options options;
Outcome outcome;
HANDLE completed;
INTERNET_ASYNC_RESULT asyncResult;
LARGE_INTEGER started, frequency;

void CALLBACK OnStatus(HINTERNET, DWORD_PTR, DWORD status, LPVOID info, DWORD) {
  if (status != INTERNET_STATUS_REQUEST_COMPLETE) return;
  asyncResult = *static_cast<INTERNET_ASYNC_RESULT*>(info);
  SetEvent(completed);
}

// Ends an asynchronous call that went pending: true when it completed without an error.
bool AwaitCompletion() {
  if (WaitForSingleObject(completed, options.waitMs) != WAIT_OBJECT_0) {
    SetLastError(WAIT_TIMEOUT);
    return false;
  }
  if (asyncResult.dwResult == 0) {
    SetLastError(asyncResult.dwError);
    return false;
  }
  return true;
}

// The result of a call that returns BOOL, waiting for it when it went pending.
bool Settle(BOOL ok) {
  if (ok) return true;
  if (!options.async || GetLastError() != ERROR_IO_PENDING) return false;
  return AwaitCompletion();
}

// The handle a call returns; in asynchronous mode Wine's FtpOpenFileW returns NULL without
// ERROR_IO_PENDING and delivers the handle with the completion.
HINTERNET SettleHandle(HINTERNET handle) {
  if (handle != nullptr || !options.async) return handle;
  DWORD error = GetLastError();
  if (error != ERROR_IO_PENDING && error != 0) return nullptr;
  if (!AwaitCompletion()) return nullptr;
  return reinterpret_cast<HINTERNET>(asyncResult.dwResult);
}

// Wine takes the receive timeout from the request handle, not from the session's.
void SetTimeouts(HINTERNET handle) {
  if (options.timeoutMs == 0) return;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(handle, option, &options.timeoutMs, sizeof options.timeoutMs);
  }
}

bool Fail(const char* call) {
  outcome.error = GetLastError();
  outcome.call = call;
  return false;
}

// Reads the body to its end into `file` (nullptr: drops it).
bool ReadBody(HINTERNET request, HANDLE file, long long* total) {
  static char buffer[kBufferSize];
  for (;;) {
    DWORD available = 0;
    ResetEvent(completed);
    BOOL ok = InternetQueryDataAvailable(request, &available, 0, 0);
    if (!ok) {
      if (!Settle(ok)) return Fail("InternetQueryDataAvailable");
      continue;  // the data has come: ask again for its size
    }
    if (available == 0) return true;
    DWORD wanted = available < kBufferSize ? available : kBufferSize;
    DWORD got = 0;
    ResetEvent(completed);
    if (!Settle(InternetReadFile(request, buffer, wanted, &got))) return Fail("InternetReadFile");
    if (got == 0) return true;
    if (file != nullptr) {
      DWORD written = 0;
      if (!WriteFile(file, buffer, got, &written, nullptr) || written != got) {
        return Fail("WriteFile");
      }
      *total += got;
    }
  }
}

long QueryNumber(HINTERNET request, DWORD what, long fallback) {
  DWORD value = 0, size = sizeof value;
  if (!HttpQueryInfoW(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) {
    return fallback;
  }
  return static_cast<long>(value);
}

bool SetText(HINTERNET handle, DWORD option, const wchar_t* text) {
  return InternetSetOptionW(handle, option, const_cast<wchar_t*>(text),
                            static_cast<DWORD>(wcslen(text)));
}

bool FetchHttp(HINTERNET session, const URL_COMPONENTSW& url, HANDLE file) {
  HINTERNET connection = InternetConnectW(session, url.lpszHostName, url.nPort, nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, kContext);
  connection = SettleHandle(connection);
  if (connection == nullptr) return Fail("InternetConnectW");
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
  if (url.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  wchar_t path[4096];
  swprintf(path, 4096, L"%.*ls%.*ls", static_cast<int>(url.dwUrlPathLength), url.lpszUrlPath,
           static_cast<int>(url.dwExtraInfoLength), url.lpszExtraInfo);
  ResetEvent(completed);
  HINTERNET request = SettleHandle(
      HttpOpenRequestW(connection, L"GET", path, nullptr, nullptr, nullptr, flags, kContext));
  if (request == nullptr) return Fail("HttpOpenRequestW");
  SetTimeouts(request);
  wchar_t headers[128] = L"";
  if (options.range >= 0) swprintf(headers, 128, L"Range: bytes=%lld-\r\n", options.range);
  bool askedServer = false, askedProxy = false;
  for (;;) {
    ResetEvent(completed);
    if (!Settle(HttpSendRequestW(request, headers[0] ? headers : nullptr, headers[0] ? -1L : 0,
                                 nullptr, 0))) {
      return Fail("HttpSendRequestW");
    }
    outcome.status = QueryNumber(request, HTTP_QUERY_STATUS_CODE, 0);
    printf("response %ld\n", outcome.status);
    bool server = outcome.status == 401 && options.user != nullptr && !askedServer;
    bool proxy = outcome.status == 407 && options.proxyUser != nullptr && !askedProxy;
    if (!server && !proxy) break;
    long long dropped = 0;
    if (!ReadBody(request, nullptr, &dropped)) return false;
    if (server) {
      askedServer = true;
      SetText(request, INTERNET_OPTION_USERNAME, options.user);
      SetText(request, INTERNET_OPTION_PASSWORD, options.password ? options.password : L"");
    } else {
      askedProxy = true;
      SetText(request, INTERNET_OPTION_PROXY_USERNAME, options.proxyUser);
      SetText(request, INTERNET_OPTION_PROXY_PASSWORD,
              options.proxyPassword ? options.proxyPassword : L"");
    }
  }
  outcome.length = QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, -1);
  bool ok = ReadBody(request, file, &outcome.bytes);
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  return ok;
}

bool SendFtpCommand(HINTERNET connection, const wchar_t* command) {
  ResetEvent(completed);
  return Settle(
      FtpCommandW(connection, FALSE, FTP_TRANSFER_TYPE_BINARY, command, kContext, nullptr));
}

bool FetchFtp(HINTERNET session, const URL_COMPONENTSW& url, HANDLE file) {
  wchar_t user[256] = L"", password[256] = L"";
  if (options.user != nullptr) {
    swprintf(user, 256, L"%ls", options.user);
    swprintf(password, 256, L"%ls", options.password ? options.password : L"");
  } else if (url.dwUserNameLength > 0) {
    swprintf(user, 256, L"%.*ls", static_cast<int>(url.dwUserNameLength), url.lpszUserName);
    swprintf(password, 256, L"%.*ls", static_cast<int>(url.dwPasswordLength), url.lpszPassword);
  }
  ResetEvent(completed);
  HINTERNET connection = SettleHandle(InternetConnectW(
      session, url.lpszHostName, url.nPort, user[0] ? user : nullptr, user[0] ? password : nullptr,
      INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE, kContext));
  if (connection == nullptr) return Fail("InternetConnectW");
  if (options.range >= 0) {
    wchar_t rest[64];
    swprintf(rest, 64, L"REST %lld", options.range);
    // REST is refused in ASCII mode.
    if (!SendFtpCommand(connection, L"TYPE I")) return Fail("FtpCommandW");
    if (!SendFtpCommand(connection, rest)) return Fail("FtpCommandW");
  }
  wchar_t path[4096];
  swprintf(path, 4096, L"%.*ls", static_cast<int>(url.dwUrlPathLength), url.lpszUrlPath);
  ResetEvent(completed);
  SetLastError(0);
  HINTERNET remote = SettleHandle(
      FtpOpenFileW(connection, path, GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, kContext));
  if (remote == nullptr) return Fail("FtpOpenFileW");
  bool ok = ReadBody(remote, file, &outcome.bytes);
  InternetCloseHandle(remote);
  InternetCloseHandle(connection);
  return ok;
}

bool Fetch() {
  DWORD flags = options.async ? INTERNET_FLAG_ASYNC : 0;
  HINTERNET session =
      InternetOpenW(L"wininet_fetch", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, flags);
  if (session == nullptr) return Fail("InternetOpenW");
  if (options.async &&
      InternetSetStatusCallbackW(session, OnStatus) == INTERNET_INVALID_STATUS_CALLBACK) {
    return Fail("InternetSetStatusCallbackW");
  }
  SetTimeouts(session);
  wchar_t host[1024], path[4096], extra[4096], user[256], password[256];
  URL_COMPONENTSW url = {};
  url.dwStructSize = sizeof url;
  url.lpszHostName = host;
  url.dwHostNameLength = 1024;
  url.lpszUrlPath = path;
  url.dwUrlPathLength = 4096;
  url.lpszExtraInfo = extra;
  url.dwExtraInfoLength = 4096;
  url.lpszUserName = user;
  url.dwUserNameLength = 256;
  url.lpszPassword = password;
  url.dwPasswordLength = 256;
  if (!InternetCrackUrlW(options.url, 0, 0, &url)) return Fail("InternetCrackUrlW");
  HANDLE file = CreateFileW(options.out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail("CreateFileW");
  bool ok = url.nScheme == INTERNET_SCHEME_FTP ? FetchFtp(session, url, file)
                                               : FetchHttp(session, url, file);
  if (!ok && url.nScheme == INTERNET_SCHEME_FTP) {
    wchar_t info[512];
    DWORD code = 0, size = 512;
    if (InternetGetLastResponseInfoW(&code, info, &size)) printf("info %ls\n", info);
  }
  CloseHandle(file);
  // No completion may reach the callback while the session goes: under load Wine's worker
  // thread otherwise ran it during teardown and the process crashed on its way out.
  if (options.async) InternetSetStatusCallbackW(session, nullptr);
  InternetCloseHandle(session);
  return ok;
}

bool ParseArguments(int argc, wchar_t** argv) {
  if (argc < 3) return false;
  options.url = argv[1];
  options.out = argv[2];
  for (int i = 3; i < argc; ++i) {
    const wchar_t* a = argv[i];
    const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!wcscmp(a, L"--async")) {
      options.async = true;
      continue;
    }
    if (value == nullptr) return false;
    ++i;
    if (!wcscmp(a, L"--range"))
      options.range = _wtoi64(value);
    else if (!wcscmp(a, L"--user"))
      options.user = value;
    else if (!wcscmp(a, L"--pass"))
      options.password = value;
    else if (!wcscmp(a, L"--proxy-user"))
      options.proxyUser = value;
    else if (!wcscmp(a, L"--proxy-pass"))
      options.proxyPassword = value;
    else if (!wcscmp(a, L"--timeout"))
      options.timeoutMs = static_cast<DWORD>(_wtoi(value));
    else
      return false;
  }
  return true;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (!ParseArguments(argc, argv)) {
    fprintf(stderr,
            "usage: wininet_fetch URL OUTFILE [--async] [--range N] [--user U --pass P]"
            " [--proxy-user U --proxy-pass P] [--timeout MS]\n");
    return 2;
  }
  completed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  bool ok = Fetch();
  LARGE_INTEGER ended;
  QueryPerformanceCounter(&ended);
  long long ms = (ended.QuadPart - started.QuadPart) * 1000 / frequency.QuadPart;
  printf("result status=%ld length=%lld bytes=%lld ms=%lld error=%lu call=%s\n", outcome.status,
         outcome.length, outcome.bytes, ms, outcome.error, outcome.call);
  fflush(stdout);
  return ok ? 0 : 1;
}
