// Kernel system information: local time, the Windows version and WOW64 facts, languages, system
// message texts, WOW64 file-system redirection, the ANSI code page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace prereq {

// SYSTEMTIME as GetLocalTime (local time) or GetSystemTime (UTC) fills it.
struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// What GetVersionExW reports, the extended structure's fields included.
struct OsVersionRecord {
  // True when either query worked; otherwise every item is zero or empty.
  bool queried = false;
  // True when the query with OSVERSIONINFOEXW worked; only then do the four last items count.
  bool extended = false;
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t platformId = 0;
  Text csdVersion;  // the service-pack text, up to its terminator
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint16_t suiteMask = 0;
  uint8_t productType = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // GetLocalTime; cannot fail.
  virtual LocalTime GetLocalTime() = 0;
  // GetSystemTime: the same record in UTC; cannot fail.
  virtual LocalTime GetSystemTime() = 0;
  // GetVersionExW with OSVERSIONINFOEXW (284 bytes); when that fails, again with OSVERSIONINFOW
  // (276 bytes) and extended false. When both fail the record stays all zero and empty.
  virtual OsVersionRecord GetVersionEx() = 0;
  // GetVersion: the packed version word; its high bit is set on the Windows 9x family. Cannot
  // fail.
  virtual uint32_t GetVersion() = 0;
  // IsWow64Process for the current process, looked up by name in kernel32 on first use and kept
  // (older systems lack it): true with *wow64 set when the function exists and succeeds; false,
  // *wow64 untouched, otherwise.
  virtual bool IsWow64Process(bool* wow64) = 0;
  // GetSystemDefaultLangID; cannot fail.
  virtual uint16_t GetSystemDefaultLangID() = 0;
  // GetLocaleInfoW(locale, type), the buffer sized by a first call without one: true and *text
  // the answer without its terminator; false, *text untouched, when the system has none.
  virtual bool GetLocaleInfo(uint32_t locale, uint32_t type, Text* text) = 0;
  // "Wow64DisableWow64FsRedirection" and "Wow64RevertWow64FsRedirection" of kernel32, each
  // looked up by name on first use and kept; either may be missing. They act on the calling
  // thread only. True when the function exists and succeeded; Disable sets *oldValue then, and
  // Revert takes that value back. A missing function is not called and gives false.
  virtual bool DisableWow64FsRedirection(void** oldValue) = 0;
  virtual bool RevertWow64FsRedirection(void* oldValue) = 0;
  // FormatMessageW(ALLOCATE_BUFFER | IGNORE_INSERTS | FROM_SYSTEM, no source, code, language):
  // true and *text set to exactly the returned characters; false and *text untouched when the
  // system has no text for the code.
  virtual bool FormatMessage(uint32_t code, uint32_t language, Text* text) = 0;
  // WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS): the text in the thread's ANSI code
  // page, without a terminator. A character that has no exact form there becomes the code page's
  // default character ('?'), never a look-alike; *exact (when given) tells whether every
  // character had one. Empty text gives empty text and exact; a failed conversion gives empty
  // text and not exact.
  virtual std::string ToAnsi(TextView text, bool* exact) = 0;
};

}  // namespace prereq
