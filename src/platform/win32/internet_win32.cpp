#include "platform/win32/internet_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

// A part asked for with a null pointer and a non-zero length comes back as a pointer into the URL
// and a length; a part the URL lacks has length 0.
Text PartOf(const wchar_t* text, DWORD length) {
  return text == nullptr ? Text() : FromWide(text, length);
}

}  // namespace

uint32_t Win32Internet::CrackUrl(TextView url, UrlParts* parts) {
  const std::wstring text = Wide(url);
  URL_COMPONENTSW c = {};
  c.dwStructSize = sizeof(c);
  c.dwSchemeLength = 1;
  c.dwHostNameLength = 1;
  c.dwUserNameLength = 1;
  c.dwPasswordLength = 1;
  c.dwUrlPathLength = 1;
  c.dwExtraInfoLength = 1;
  static LateBound<decltype(&InternetCrackUrlW)> crackUrl{L"wininet.dll", "InternetCrackUrlW"};
  auto function = crackUrl.Get();
  if (function == nullptr) return ERROR_PROC_NOT_FOUND;
  if (!function(text.c_str(), static_cast<DWORD>(text.size()), 0, &c)) return GetLastError();
  parts->scheme = c.nScheme;
  parts->port = c.nPort;
  parts->host = PartOf(c.lpszHostName, c.dwHostNameLength);
  parts->path = PartOf(c.lpszUrlPath, c.dwUrlPathLength);
  parts->user = PartOf(c.lpszUserName, c.dwUserNameLength);
  parts->password = PartOf(c.lpszPassword, c.dwPasswordLength);
  parts->extra = PartOf(c.lpszExtraInfo, c.dwExtraInfoLength);
  return 0;
}

}  // namespace prereq::win32
