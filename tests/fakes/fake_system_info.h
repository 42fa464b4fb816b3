// A fake of the system information family: a settable clock, version and message table, and the
// ANSI code page 1252 for the Latin-1 letters.
#pragma once

#include <map>

#include "platform/system_info.h"

namespace prereq::fake {

class FakeSystemInfo final : public SystemInfo {
 public:
  // Defaults: what a fresh Wine prefix reports (6.1.7601, Service Pack 1, workstation).
  FakeSystemInfo();

  // Builders.
  void SetTime(const LocalTime& time) { time_ = time; }
  void SetVersion(const OsVersionRecord& version) { version_ = version; }
  // The extended version query fails: the basic one answers, without the four extended items.
  void FailExtendedQuery() { extendedFails_ = true; }
  void AddMessage(uint32_t code, TextView text) { messages_[code] = Text(text); }

  uint32_t lastMessageLanguage = 0;

  LocalTime GetLocalTime() override { return time_; }
  OsVersionRecord GetVersionEx() override;
  bool FormatMessage(uint32_t code, uint32_t language, Text* text) override;
  // U+0000-U+007F and U+00A0-U+00FF become their own byte; every other code unit becomes '?'.
  std::string ToAnsi(TextView text, bool* exact) override;

 private:
  LocalTime time_;
  OsVersionRecord version_;
  bool extendedFails_ = false;
  std::map<uint32_t, Text> messages_;
};

}  // namespace prereq::fake
