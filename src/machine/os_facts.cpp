/*
 * Answers questions about the running system from cached facts, and the filters from those
 * answers. The name needs the version record and the WOW64 flag; the flag comes with the facts,
 * which read the same record, so one question can fill several caches. The default language is not
 * cached but asked again for a list that is not empty.
 */
#include "machine/os_facts.h"

#include "log/chainer_log.h"
#include "log/log_line.h"
#include "text/text_format.h"

namespace prereq {

const OsVersionRecord& OsFacts::Version() {
  return version_.Get([this] { return system_.GetVersionEx(); });
}

const PlatformFacts& OsFacts::Facts() {
  return facts_.Get([this] {
    const OsVersionRecord& v = Version();
    PlatformFacts facts;
    facts.majorVersion = v.majorVersion;
    facts.minorVersion = v.minorVersion;
    facts.buildNumber = v.buildNumber;
    facts.servicePackMajor = v.extended ? v.servicePackMajor : 0;
    bool wow64 = false;
    // Both the call and its answer must be true, so a failed query counts as not WOW64.
    facts.isWow64 = system_.IsWow64Process(&wow64) && wow64;
    return facts;
  });
}

int OsFacts::OsKind() {
  return osKind_.Get([this] { return OsKindFrom(system_.GetVersion(), IsWow64()); });
}

const Text& OsFacts::IdentifyOs() {
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  return osName_.Get([this] { return prereq::IdentifyOs(Version(), IsWow64()); });
}

bool OsFacts::OsFilter(TextView win9xVersions, TextView winNtVersions, TextView winNt64Versions) {
  return OsFilterPasses(IdentifyOs(), OsKind(), win9xVersions, winNtVersions, winNt64Versions);
}

bool OsFacts::LanguageFilter(TextView languageList, ChainerLog& log) {
  if (languageList.empty()) return true;
  const uint16_t language = system_.GetSystemDefaultLangID();
  if (log.IsLoggingOn()) {
    log.WriteEntry(LogLine().Add(u"SystemDefault LangID=").Add(LanguageLogText(language)));
  }
  return LanguageListNames(languageList, language);
}

Text OsFacts::LanguageLogText(uint16_t languageId) {
  Text name;  // a language the system cannot name leaves the name empty
  system_.GetLocaleInfo(languageId, win::kLocaleSLanguage, &name);
  return FormatText(u"%d-%s", {static_cast<int32_t>(languageId), name});
}

bool OsFacts::WindowsAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor,
                             uint32_t build) {
  const PlatformFacts& f = Facts();
  // The first difference decides: 6.0 passes a test for 5.2 Service Pack 2 here, before the lower
  // parts are compared.
  if (f.majorVersion != major) return f.majorVersion > major;
  if (f.minorVersion != minor) return f.minorVersion > minor;
  if (f.servicePackMajor != servicePackMajor) return f.servicePackMajor > servicePackMajor;
  return f.buildNumber >= build;
}

}  // namespace prereq
