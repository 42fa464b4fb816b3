/*
 * Answers system queries from values held in memory, so a test decides what the program sees. The
 * constructor fills in the default machine, the builders change it, and the overridden queries
 * read it. Version, WOW64 and redirection calls are also counted, and the locale type, message
 * language and revert value last passed are kept. Queries that can fail return false and leave the
 * output argument as it was.
 */
#include "fakes/fake_system_info.h"

namespace prereq::fake {

FakeSystemInfo::FakeSystemInfo() {
  time_.year = 2013;
  time_.month = 5;
  time_.dayOfWeek = 2;
  time_.day = 7;
  time_.hour = 14;
  time_.minute = 2;
  time_.second = 9;
  utcTime_ = time_;
  // Only the hour differs from the copied local time: 14:02:09 local is 12:02:09 UTC on the same
  // day. SetTime and SetUtcTime each change one clock, so a test that moves the time has to set
  // both.
  utcTime_.hour = 12;  // two hours ahead of UTC
  version_.queried = true;
  version_.extended = true;
  version_.majorVersion = 6;
  version_.minorVersion = 1;
  version_.buildNumber = 7601;
  version_.platformId = win::kVerPlatformWin32Nt;
  version_.csdVersion = u"Service Pack 1";
  version_.servicePackMajor = 1;
  version_.servicePackMinor = 0;
  version_.suiteMask = 0;
  version_.productType = 1;
  messages_[win::kErrorFileNotFound] = u"File not found.\r\n";
  localeNames_[1033] = u"English (United States)";
  localeNames_[1031] = u"German (Germany)";
}

OsVersionRecord FakeSystemInfo::GetVersionEx() {
  ++versionQueries;
  // The failed query is still counted, since the counter rises first.
  if (versionFails_) return OsVersionRecord();
  OsVersionRecord record = version_;
  record.queried = true;
  if (extendedFails_) {
    record.extended = false;
    record.servicePackMajor = 0;
    record.servicePackMinor = 0;
    record.suiteMask = 0;
    record.productType = 0;
  }
  return record;
}

uint32_t FakeSystemInfo::GetVersion() {
  ++getVersionCalls;
  return versionWord_;
}

bool FakeSystemInfo::IsWow64Process(bool* wow64) {
  ++isWow64Calls;
  if (!hasIsWow64Process_) return false;
  *wow64 = wow64_;
  return true;
}

bool FakeSystemInfo::GetLocaleInfo(uint32_t locale, uint32_t type, Text* text) {
  // Recorded before the lookup, so a refused type or unknown locale shows here too.
  lastLocaleType = type;
  auto it = localeNames_.find(locale);
  if (type != win::kLocaleSLanguage || it == localeNames_.end()) return false;
  *text = it->second;
  return true;
}

bool FakeSystemInfo::DisableWow64FsRedirection(void** oldValue) {
  if (!hasDisable_) return false;
  // Raised before the value is formed, so the first call hands out 0x5151 and the second 0x5152.
  ++disableCalls;
  // A saved state that tells one call from another.
  *oldValue = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5150 + disableCalls));
  redirectionOff = true;
  return true;
}

bool FakeSystemInfo::RevertWow64FsRedirection(void* oldValue) {
  if (!hasRevert_) return false;
  ++revertCalls;
  // The value is recorded but not compared with the one handed out; a test checks the pairing
  // itself. One revert turns redirection back on after any number of disables.
  lastRevertValue = oldValue;
  redirectionOff = false;
  return true;
}

bool FakeSystemInfo::FormatMessage(uint32_t code, uint32_t language, Text* text) {
  // The language is only recorded; the message is chosen by its code alone.
  lastMessageLanguage = language;
  auto it = messages_.find(code);
  if (it == messages_.end()) return false;
  *text = it->second;
  return true;
}

std::string FakeSystemInfo::ToAnsi(TextView text, bool* exact) {
  std::string ansi;
  bool allExact = true;
  for (char16_t c : text) {
    // U+00E9 becomes the byte E9, while U+20AC becomes '?' and makes the whole text inexact. A
    // literal '?' in the text stays exact, so only the flag tells the two apart.
    const bool mapped = c < 0x80 || (c >= 0xA0 && c <= 0xFF);
    allExact = allExact && mapped;
    ansi.push_back(mapped ? static_cast<char>(c) : '?');
  }
  if (exact != nullptr) *exact = allExact;
  return ansi;
}

}  // namespace prereq::fake
