// Facts about the running Windows that cannot change during a run, computed on first need and
// kept: the version record, the WOW64 flag, the family, the system's name; and the filters that
// restrict a prerequisite to systems and languages.
#pragma once

#include <cstdint>

#include "base/computed_once.h"
#include "machine/os_names.h"
#include "platform/system_info.h"
#include "platform/types.h"

namespace prereq {

class ChainerLog;

// The service pack is 0 when only the basic version record was available.
struct PlatformFacts {
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t servicePackMajor = 0;
  bool isWow64 = false;  // a 32-bit program on 64-bit Windows
};

// One per run, passed by reference. The search on its worker thread and the windows on the main
// thread both ask it, so each fact is published once for all threads (see ComputedOnce).
class OsFacts {
 public:
  explicit OsFacts(SystemInfo& system) : system_(system) {}
  OsFacts(const OsFacts&) = delete;
  OsFacts& operator=(const OsFacts&) = delete;

  const PlatformFacts& Facts();
  bool IsWow64() { return Facts().isWow64; }
  // kOsKind9x, kOsKindNt32 or kOsKindNt64.
  int OsKind();
  // The name from the fixed table, "OsNotIdentified" when nothing matches or the version cannot
  // be had.
  const Text& IdentifyOs();

  // True when the prerequisite may be installed on this system.
  bool OsFilter(TextView win9xVersions, TextView winNtVersions, TextView winNt64Versions);
  // True when the list is empty (nothing is logged then) or names the system's default language;
  // otherwise logs the language first.
  bool LanguageFilter(TextView languageList, ChainerLog& log);
  // "1033-English (United States)": the identifier, '-', the language's name.
  Text LanguageLogText(uint16_t languageId);

  bool WindowsAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor, uint32_t build);

 private:
  const OsVersionRecord& Version();

  SystemInfo& system_;
  ComputedOnce<OsVersionRecord> version_;
  ComputedOnce<PlatformFacts> facts_;
  ComputedOnce<int> osKind_;
  ComputedOnce<Text> osName_;
};

}  // namespace prereq
