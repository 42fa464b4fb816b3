// A fake of the system information family: a settable clock, version, WOW64 facts, languages,
// message table and redirection switch, and the ANSI code page 1252 for the Latin-1 letters.
#pragma once

#include <map>

#include "platform/system_info.h"

namespace prereq::fake {

class FakeSystemInfo final : public SystemInfo {
 public:
  // Defaults: local time 2013-05-07 14:02:09, two hours ahead of UTC; what a fresh 64-bit Wine
  // prefix reports to a 32-bit program (6.1.7601, Service
  // Pack 1, workstation, WOW64, language 1033, both redirection functions present).
  FakeSystemInfo();

  // Builders.
  void SetTime(const LocalTime& time) { time_ = time; }
  void SetUtcTime(const LocalTime& time) { utcTime_ = time; }
  void SetVersion(const OsVersionRecord& version) { version_ = version; }
  // The extended version query fails: the basic one answers, without the four extended items.
  void FailExtendedQuery() { extendedFails_ = true; }
  // Both version queries fail.
  void FailVersionQueries() { versionFails_ = true; }
  void SetVersionWord(uint32_t word) { versionWord_ = word; }
  void SetWow64(bool wow64) { wow64_ = wow64; }
  // This Windows has no IsWow64Process.
  void RemoveIsWow64Process() { hasIsWow64Process_ = false; }
  void SetSystemDefaultLangID(uint16_t id) { langId_ = id; }
  void AddLocaleName(uint32_t locale, TextView name) { localeNames_[locale] = Text(name); }
  // This Windows lacks the named redirection function(s).
  void RemoveRedirectionFunctions(bool disable, bool revert) {
    hasDisable_ = !disable;
    hasRevert_ = !revert;
  }
  void AddMessage(uint32_t code, TextView text) { messages_[code] = Text(text); }

  uint32_t lastMessageLanguage = 0;
  uint32_t lastLocaleType = 0;
  int versionQueries = 0;
  int getVersionCalls = 0;
  int isWow64Calls = 0;
  // The redirection switch as the calls left it, and the calls made (missing functions count
  // no call).
  bool redirectionOff = false;
  int disableCalls = 0;
  int revertCalls = 0;
  void* lastRevertValue = nullptr;

  LocalTime GetLocalTime() override { return time_; }
  LocalTime GetSystemTime() override { return utcTime_; }
  OsVersionRecord GetVersionEx() override;
  uint32_t GetVersion() override;
  bool IsWow64Process(bool* wow64) override;
  uint16_t GetSystemDefaultLangID() override { return langId_; }
  bool GetLocaleInfo(uint32_t locale, uint32_t type, Text* text) override;
  bool DisableWow64FsRedirection(void** oldValue) override;
  bool RevertWow64FsRedirection(void* oldValue) override;
  bool FormatMessage(uint32_t code, uint32_t language, Text* text) override;
  // U+0000-U+007F and U+00A0-U+00FF become their own byte; every other code unit becomes '?'.
  std::string ToAnsi(TextView text, bool* exact) override;

 private:
  LocalTime time_;
  LocalTime utcTime_;
  OsVersionRecord version_;
  bool extendedFails_ = false;
  bool versionFails_ = false;
  uint32_t versionWord_ = 0x1DB10106u;  // build 7601, 6.1
  bool wow64_ = true;
  bool hasIsWow64Process_ = true;
  uint16_t langId_ = 1033;
  std::map<uint32_t, Text> localeNames_;
  bool hasDisable_ = true;
  bool hasRevert_ = true;
  std::map<uint32_t, Text> messages_;
};

}  // namespace prereq::fake
