/*
 * Maps the version record to one fixed name and checks that name against lists of excluded
 * systems. The platform identifier picks the 9x or NT branch, then the major and minor numbers,
 * the product type and the service pack narrow it down. The filters compare whole names, so the
 * texts built here, the rows of kOsNames and the names in the lists must agree letter for letter.
 * The functions keep no state and work from their arguments and constant tables.
 */
#include "machine/os_names.h"

#include "base/version.h"

namespace prereq {
namespace {

constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows9x = 1;
constexpr uint32_t kPlatformNt = 2;
constexpr uint32_t kWorkstation = 1;

// The name, followed by " Service Pack N" when the running service pack is one the name knows.
Text WithServicePack(const char16_t* name, uint32_t sp, uint32_t highestKnown) {
  Text out(name);
  // Builds a single digit, so highestKnown must stay below 10; the callers pass 6 at most. A
  // higher service pack is dropped rather than named: Windows XP x86 with service pack 4 gives
  // plain "Windows XP x86", which still has a row in kOsNames.
  if (sp >= 1 && sp <= highestKnown) out += u" Service Pack " + Text(1, char16_t(u'0' + sp));
  return out;
}

// The facts the name table looks at.
struct Facts {
  uint32_t major, minor, build, servicePackMajor;
  bool workstation, x64;
  Text servicePackText;
};

// Windows 9x marks its later releases with a letter after a leading space, as in " A", so the
// letter is at index 1. A shorter text gives a null character, which matches no letter.
char16_t CsdSecond(const Facts& f) {
  return f.servicePackText.size() > 1 ? f.servicePackText[1] : u'\0';
}

Text Identify9x(const Facts& f) {
  if (f.major == 4 && f.minor == 0) {
    if (f.build > 950) return u"Windows 95 OSR";
    if (CsdSecond(f) == u'C') return u"Windows 95 OSR2.5";
    return u"Windows 95";
  }
  if (f.major == 4 && f.minor == 10) {
    const char16_t c = CsdSecond(f);
    return c == u'A' || c == u'B' ? u"Windows 98 SE" : u"Windows 98";
  }
  if (f.major == 4 && f.minor == 90) return u"Windows Millennium";
  return kOsNotIdentified;
}

Text IdentifyNt6(const Facts& f) {
  const bool workstation = f.workstation, x64 = f.x64;
  const uint32_t sp = f.servicePackMajor;
  switch (f.minor) {
    case 2:
      if (workstation) return x64 ? u"Windows 8 x64" : u"Windows 8 x86";
      // Windows Server 2012, like 2008 R2 below, exists for x64 alone, so a server without the x64
      // flag is not identified.
      return x64 ? u"Windows Server 2012 x64" : kOsNotIdentified;
    case 1:
      if (workstation)
        return WithServicePack(x64 ? u"Windows 7 x64" : u"Windows 7 x86", sp == 1 ? 1 : 0, 1);
      return x64 ? WithServicePack(u"Windows Server 2008 R2 x64", sp == 1 ? 1 : 0, 1)
                 : Text(kOsNotIdentified);
    case 0:
      if (workstation)
        return WithServicePack(x64 ? u"Windows Vista x64" : u"Windows Vista x86", sp, 2);
      // The service pack is left out here, as kOsNames has no such rows for this system.
      return x64 ? u"Windows Server 2008 x64" : u"Windows Server 2008 x86";
    default:
      return kOsNotIdentified;
  }
}

Text IdentifyNt5(const Facts& f) {
  const bool workstation = f.workstation, x64 = f.x64;
  const uint32_t sp = f.servicePackMajor;
  switch (f.minor) {
    case 2:
      // Version 5.2 is shared by two products; the workstation one is the x64 edition of Windows
      // XP, so x64 need not be tested.
      if (workstation) return WithServicePack(u"Windows XP x64", sp, 2);
      return WithServicePack(x64 ? u"Windows Server 2003 x64" : u"Windows Server 2003 x86", sp, 2);
    case 1:
      return WithServicePack(u"Windows XP x86", sp, 3);
    case 0:
      return WithServicePack(u"Windows 2000", sp, 4);
    default:
      return kOsNotIdentified;
  }
}

Text IdentifyNt(const Facts& f) {
  if (f.major >= 7) return kOsNotIdentified;
  if (f.major == 6) return IdentifyNt6(f);
  if (f.major == 5) return IdentifyNt5(f);
  return WithServicePack(u"Windows NT 4.0", f.servicePackMajor, 6);
}

// Indexed by the family number, so the order must follow kOsKind9x, kOsKindNt32, kOsKindNt64.
constexpr TextView kWholeFamily[] = {
    u"Windows 9x/ME",
    u"Windows NT/2000/XP/Vista/Windows 7/Windows 8 x86",
    u"Windows XP/Vista/Windows 7/Windows 8 x64",
};

}  // namespace

// A name added to one of the Identify functions needs a row here too, or FindOsName returns null
// for it. The first row has family -1 because an unidentified system can turn up in any family.
const OsNameRow kOsNames[] = {
    {kOsNotIdentified, -1},
    {u"Windows 95", kOsKind9x},
    {u"Windows 95 OSR", kOsKind9x},
    {u"Windows 95 OSR2.5", kOsKind9x},
    {u"Windows 98", kOsKind9x},
    {u"Windows 98 SE", kOsKind9x},
    {u"Windows Millennium", kOsKind9x},
    {u"Windows NT 4.0", kOsKindNt32},
    {u"Windows NT 4.0 Service Pack 1", kOsKindNt32},
    {u"Windows NT 4.0 Service Pack 2", kOsKindNt32},
    {u"Windows NT 4.0 Service Pack 3", kOsKindNt32},
    {u"Windows NT 4.0 Service Pack 4", kOsKindNt32},
    {u"Windows NT 4.0 Service Pack 5", kOsKindNt32},
    {u"Windows NT 4.0 Service Pack 6", kOsKindNt32},
    {u"Windows 2000", kOsKindNt32},
    {u"Windows 2000 Service Pack 1", kOsKindNt32},
    {u"Windows 2000 Service Pack 2", kOsKindNt32},
    {u"Windows 2000 Service Pack 3", kOsKindNt32},
    {u"Windows 2000 Service Pack 4", kOsKindNt32},
    {u"Windows XP x86", kOsKindNt32},
    {u"Windows XP x86 Service Pack 1", kOsKindNt32},
    {u"Windows XP x86 Service Pack 2", kOsKindNt32},
    {u"Windows XP x86 Service Pack 3", kOsKindNt32},
    {u"Windows Server 2003 x86", kOsKindNt32},
    {u"Windows Server 2003 x86 Service Pack 1", kOsKindNt32},
    {u"Windows Server 2003 x86 Service Pack 2", kOsKindNt32},
    {u"Windows Vista x86", kOsKindNt32},
    {u"Windows Vista x86 Service Pack 1", kOsKindNt32},
    {u"Windows Vista x86 Service Pack 2", kOsKindNt32},
    {u"Windows Server 2008 x86", kOsKindNt32},
    {u"Windows 7 x86", kOsKindNt32},
    {u"Windows 7 x86 Service Pack 1", kOsKindNt32},
    {u"Windows 8 x86", kOsKindNt32},
    {u"Windows XP x64", kOsKindNt64},
    {u"Windows XP x64 Service Pack 1", kOsKindNt64},
    {u"Windows XP x64 Service Pack 2", kOsKindNt64},
    {u"Windows Server 2003 x64", kOsKindNt64},
    {u"Windows Server 2003 x64 Service Pack 1", kOsKindNt64},
    {u"Windows Server 2003 x64 Service Pack 2", kOsKindNt64},
    {u"Windows Vista x64", kOsKindNt64},
    {u"Windows Vista x64 Service Pack 1", kOsKindNt64},
    {u"Windows Vista x64 Service Pack 2", kOsKindNt64},
    {u"Windows Server 2008 x64", kOsKindNt64},
    {u"Windows 7 x64", kOsKindNt64},
    {u"Windows 7 x64 Service Pack 1", kOsKindNt64},
    {u"Windows Server 2008 R2 x64", kOsKindNt64},
    {u"Windows Server 2008 R2 x64 Service Pack 1", kOsKindNt64},
    {u"Windows 8 x64", kOsKindNt64},
    {u"Windows Server 2012 x64", kOsKindNt64},
};
// Counted here because the header declares the array without a size, so other files cannot use
// sizeof on it.
const size_t kOsNameCount = sizeof(kOsNames) / sizeof(kOsNames[0]);

const OsNameRow* FindOsName(TextView name) {
  for (size_t i = 0; i < kOsNameCount; ++i) {
    if (name == kOsNames[i].name) return &kOsNames[i];
  }
  return nullptr;
}

TextView WholeFamilyText(int osKind) {
  // Keeps the index within the three texts; the -1 of the unidentified row also ends here.
  if (osKind < kOsKind9x || osKind > kOsKindNt64) return TextView();
  return kWholeFamily[osKind];
}

Text IdentifyOs(const OsVersionRecord& version, bool wow64) {
  if (!version.queried) return kOsNotIdentified;
  // Filled by position, so the order must match the struct: the first four members share one type
  // and a swap would still compile. The x64 member takes the WOW64 flag.
  const Facts facts{version.majorVersion,
                    version.minorVersion,
                    version.buildNumber,
                    version.extended ? version.servicePackMajor : 0u,
                    version.extended && version.productType == kWorkstation,
                    wow64,
                    version.csdVersion};
  switch (version.platformId) {
    case kPlatformWin32s:
      return u"Windows 95";
    case kPlatformWindows9x:
      return Identify9x(facts);
    case kPlatformNt:
      return IdentifyNt(facts);
    default:
      return kOsNotIdentified;
  }
}

int OsKindFrom(uint32_t getVersionResult, bool wow64) {
  if ((getVersionResult & 0x80000000u) != 0) return kOsKind9x;
  return wow64 ? kOsKindNt64 : kOsKindNt32;
}

bool OsFilterPasses(TextView osName, int osKind, TextView win9xVersions, TextView winNtVersions,
                    TextView winNt64Versions) {
  const TextView lists[] = {win9xVersions, winNtVersions, winNt64Versions};
  // An unknown family passes unfiltered, and the check keeps the index into lists in range.
  if (osKind < kOsKind9x || osKind > kOsKindNt64) return true;
  const TextView list = lists[osKind];
  if (list == WholeFamilyText(osKind)) return false;
  size_t start = 0;
  // With "Windows 98, Windows 98 SE" the first separator is at 10, so the first item is characters
  // 0 to 9 and the next starts at 12. Items are compared whole, so "Windows 98" does not exclude
  // "Windows 98 SE". An empty list skips the loop and passes.
  while (start < list.size()) {
    size_t separator = list.find(u", ", start);
    const size_t end = separator == TextView::npos ? list.size() : separator;
    if (list.substr(start, end - start) == osName) return false;
    if (separator == TextView::npos) break;
    start = separator + 2;
  }
  return true;
}

bool LanguageListNames(TextView languageList, uint16_t languageId) {
  size_t start = 0;
  // Runs once per semicolon: "1033;1031;" gives the items "1033" and "1031", and text after the
  // last semicolon is not read.
  for (size_t semicolon = languageList.find(u';'); semicolon != TextView::npos;
       semicolon = languageList.find(u';', start)) {
    const int32_t item = DecimalValue(languageList.substr(start, semicolon - start));
    // The higher bits are dropped before comparing, so an item of 66569 (0x10409) matches language
    // 1033 (0x0409).
    if (static_cast<uint16_t>(static_cast<uint32_t>(item) & 0xFFFF) == languageId) return true;
    start = semicolon + 1;
  }
  return false;
}

}  // namespace prereq
