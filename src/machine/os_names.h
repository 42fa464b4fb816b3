// Naming the running Windows and the filters that restrict a prerequisite to systems and
// languages: the pure rules, fed with the facts the platform reports.
#pragma once

#include <cstdint>

#include "platform/system_info.h"
#include "platform/types.h"

namespace prereq {

constexpr int kOsKind9x = 0;
constexpr int kOsKindNt32 = 1;
constexpr int kOsKindNt64 = 2;

constexpr char16_t kOsNotIdentified[] = u"OsNotIdentified";

// A name IdentifyOs can give, with the family whose version list it belongs in (-1: any list).
struct OsNameRow {
  const char16_t* name;
  int osKind;
};

// Every name IdentifyOs can give.
extern const OsNameRow kOsNames[];
extern const size_t kOsNameCount;
// The row of that exact (case-sensitive) name, or null.
const OsNameRow* FindOsName(TextView name);

// The list text that excludes the whole family of that kind; empty for an unknown kind.
TextView WholeFamilyText(int osKind);

// The name of the running Windows. With only the basic record the service pack and the product
// type read as 0; without any record the system is not identified.
Text IdentifyOs(const OsVersionRecord& version, bool wow64);

// 9x when the high bit of GetVersion's answer is set; otherwise by the WOW64 flag.
int OsKindFrom(uint32_t getVersionResult, bool wow64);

// The list of the running family excludes the whole family when it equals that family's text,
// and the running system when one of its ", "-separated names equals the system's name.
bool OsFilterPasses(TextView osName, int osKind, TextView win9xVersions, TextView winNtVersions,
                    TextView winNt64Versions);

// True when one ';'-terminated item of the list, read as a decimal number, has the language in
// its low 16 bits. An empty list is not handled here: it passes without a look at the language.
bool LanguageListNames(TextView languageList, uint16_t languageId);

}  // namespace prereq
