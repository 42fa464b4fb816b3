/*
 * Answers questions about the system: time, Windows version, locale, WOW64 state, error texts and
 * conversion to the ANSI code page. System structures are copied field by field into the
 * platform's own records. Variable-length text is either measured first and then fetched, or
 * received in a buffer the system allocates and LocalBuffer frees. Functions that older Windows
 * may lack go through LateBound, and their absence reads as a plain false.
 */
#include "platform/win32/system_info_win32.h"

#include "platform/win32/win32_api.h"

// The basic structure is five 4-byte fields and 128 two-byte characters, 20 + 256 = 276. The
// extended one adds three 2-byte and two 1-byte fields, giving 284. GetVersionExW recognises each
// by this size.
static_assert(sizeof(OSVERSIONINFOEXW) == 284);
static_assert(sizeof(OSVERSIONINFOW) == 276);
static_assert((FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
               FORMAT_MESSAGE_FROM_SYSTEM) == 0x1300);

namespace prereq::win32 {
namespace {

// The service-pack text of either structure: up to its terminator, never past the array.
Text CsdText(const WCHAR (&csd)[128]) {
  // The bound is tested before the character is read, so text that fills all 128 places is taken
  // whole.
  size_t n = 0;
  while (n < 128 && csd[n] != 0) ++n;
  return FromWide(csd, n);
}

// Owns a buffer that FormatMessageW allocated.
class LocalBuffer {
 public:
  ~LocalBuffer() {
    if (buffer_ != nullptr) LocalFree(buffer_);
  }
  // Good for one fill: a second would overwrite the pointer and lose the first buffer.
  wchar_t** Receive() { return &buffer_; }
  const wchar_t* Get() const { return buffer_; }

 private:
  wchar_t* buffer_ = nullptr;
};

// Exports that older Windows lacks: looked up by name, never imported.
LateBound<BOOL(WINAPI*)(HANDLE, PBOOL)> g_isWow64Process{L"kernel32.dll", "IsWow64Process"};
LateBound<BOOL(WINAPI*)(PVOID*)> g_disableRedirection{L"kernel32.dll",
                                                      "Wow64DisableWow64FsRedirection"};
LateBound<BOOL(WINAPI*)(PVOID)> g_revertRedirection{L"kernel32.dll",
                                                    "Wow64RevertWow64FsRedirection"};

}  // namespace

namespace {

LocalTime TimeRecord(const SYSTEMTIME& t) {
  LocalTime time;
  time.year = t.wYear;
  time.month = t.wMonth;
  // Counts from 0 for Sunday, while month counts from 1.
  time.dayOfWeek = t.wDayOfWeek;
  time.day = t.wDay;
  time.hour = t.wHour;
  time.minute = t.wMinute;
  time.second = t.wSecond;
  time.milliseconds = t.wMilliseconds;
  return time;
}

}  // namespace

LocalTime Win32SystemInfo::GetLocalTime() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return TimeRecord(t);
}

// The same record as GetLocalTime, but in UTC.
LocalTime Win32SystemInfo::GetSystemTime() {
  SYSTEMTIME t;
  ::GetSystemTime(&t);
  return TimeRecord(t);
}

// Tries the extended structure, then the basic one. The extended flag is set only on the first
// path, so the service-pack numbers, suite mask and product type mean something only with it. From
// Windows 8.1 on, the version reported depends on the program's manifest.
OsVersionRecord Win32SystemInfo::GetVersionEx() {
  OsVersionRecord record;
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof ex;
  // The cast works because the extended structure begins with the basic one's fields; the size set
  // above tells the system which it has.
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex)) != FALSE) {
    record.queried = true;
    record.extended = true;
    record.majorVersion = ex.dwMajorVersion;
    record.minorVersion = ex.dwMinorVersion;
    record.buildNumber = ex.dwBuildNumber;
    record.platformId = ex.dwPlatformId;
    record.csdVersion = CsdText(ex.szCSDVersion);
    record.servicePackMajor = ex.wServicePackMajor;
    record.servicePackMinor = ex.wServicePackMinor;
    record.suiteMask = ex.wSuiteMask;
    record.productType = ex.wProductType;
    return record;
  }
  // Systems before the extended structure reject its size.
  OSVERSIONINFOW basic = {};
  basic.dwOSVersionInfoSize = sizeof basic;
  // Both forms failed: the record goes back as constructed, with queried not set here.
  if (GetVersionExW(&basic) == FALSE) return record;
  record.queried = true;
  record.majorVersion = basic.dwMajorVersion;
  record.minorVersion = basic.dwMinorVersion;
  record.buildNumber = basic.dwBuildNumber;
  record.platformId = basic.dwPlatformId;
  record.csdVersion = CsdText(basic.szCSDVersion);
  return record;
}

// Packed: the low byte is the major version and the next the minor, so a low word of 0x0105 means
// 5.1.
uint32_t Win32SystemInfo::GetVersion() { return ::GetVersion(); }

// The result says whether the question could be asked; the answer is in *wow64, which stays
// unwritten on false.
bool Win32SystemInfo::IsWow64Process(bool* wow64) {
  auto function = g_isWow64Process.Get();
  BOOL answer = FALSE;
  if (function == nullptr || function(GetCurrentProcess(), &answer) == FALSE) return false;
  *wow64 = answer != FALSE;
  return true;
}

uint16_t Win32SystemInfo::GetSystemDefaultLangID() { return ::GetSystemDefaultLangID(); }

bool Win32SystemInfo::GetLocaleInfo(uint32_t locale, uint32_t type, Text* text) {
  // Without a buffer the answer is the size needed, terminator included.
  const int needed = GetLocaleInfoW(locale, type, nullptr, 0);
  if (needed <= 0) return false;
  // The size includes the terminator: for "ENU" needed and written are both 4, and written - 1
  // keeps the three letters.
  std::wstring buffer(static_cast<size_t>(needed), L'\0');
  const int written = GetLocaleInfoW(locale, type, buffer.data(), needed);
  if (written <= 0) return false;
  *text = FromWide(buffer.data(), static_cast<size_t>(written - 1));
  return true;
}

// Acts on the calling thread alone. Keep *oldValue and hand it to RevertWow64FsRedirection on the
// same thread; file access in between sees the native system directory.
bool Win32SystemInfo::DisableWow64FsRedirection(void** oldValue) {
  auto function = g_disableRedirection.Get();
  return function != nullptr && function(oldValue) != FALSE;
}

bool Win32SystemInfo::RevertWow64FsRedirection(void* oldValue) {
  auto function = g_revertRedirection.Get();
  return function != nullptr && function(oldValue) != FALSE;
}

bool Win32SystemInfo::FormatMessage(uint32_t code, uint32_t language, Text* text) {
  // Frees the system's text on either return, after FromWide has read it.
  LocalBuffer buffer;
  // With ALLOCATE_BUFFER the buffer argument receives the address of the allocated text; the
  // result is its length without the terminator, 0 on failure.
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
      nullptr, code, language, reinterpret_cast<LPWSTR>(buffer.Receive()), 0, nullptr);
  if (n == 0 || buffer.Get() == nullptr) return false;
  *text = FromWide(buffer.Get(), n);
  return true;
}

// *exact, which may be null, tells whether the text survived unchanged. Empty text counts as
// exact.
std::string Win32SystemInfo::ToAnsi(TextView text, bool* exact) {
  // Starts as false for non-empty text, so the early returns below, which give an empty string,
  // also report an inexact result.
  if (exact != nullptr) *exact = text.empty();
  if (text.empty()) return std::string();
  const std::wstring wide = Wide(text);
  // With an explicit length no terminator is converted, so the sizes below count text bytes alone.
  const int length = static_cast<int>(wide.size());
  // Asked with no buffer, the call gives the number of bytes it needs.
  const int size = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string ansi(static_cast<size_t>(size), '\0');
  BOOL usedDefault = FALSE;
  // WC_NO_BEST_FIT_CHARS keeps look-alike letters from being swapped in unnoticed. A character the
  // code page lacks becomes the default character and sets usedDefault, which makes *exact false.
  const int n = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                    ansi.data(), size, nullptr, &usedDefault);
  if (n <= 0) return std::string();
  ansi.resize(static_cast<size_t>(n));
  if (exact != nullptr) *exact = usedDefault == FALSE;
  return ansi;
}

}  // namespace prereq::win32
