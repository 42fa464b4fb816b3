#include "config/prereq_list.h"

#include "base/version.h"
#include "config/config_keys.h"
#include "log/chainer_log.h"
#include "log/log_line.h"
#include "machine/value_formatter.h"
#include "text/text_format.h"

namespace prereq {
namespace {

Text Numbered(TextView key, uint32_t n) { return Text(key) + UnsignedDecimal(n); }

void ReadNumber(const IniSection& section, TextView key, int32_t& number) {
  if (const IniEntry* entry = IniFile::FindEntry(section, key)) number = DecimalValue(entry->value);
}

// The first present key among SetupFile, OpenSite and Url decides the kind.
bool ReadLocation(const IniSection& section, PrereqRecord& record) {
  static constexpr struct {
    TextView key;
    PrereqKind kind;
  } kLocations[] = {{kSetupFileKey, PrereqKind::KindSetupFile},
                    {kOpenSiteKey, PrereqKind::KindOpenSite},
                    {kUrlKey, PrereqKind::KindUrl}};
  for (const auto& location : kLocations) {
    if (const IniEntry* entry = IniFile::FindEntry(section, location.key)) {
      record.location = entry->value;
      record.kind = location.kind;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadSearchCriteria(const IniSection& section, std::vector<SearchCriterion>& criteria,
                        uint32_t* missing) {
  for (uint32_t k = 1;; ++k) {
    const IniEntry* type = IniFile::FindEntry(section, Numbered(kSearchTypeKey, k));
    if (type == nullptr) return true;
    const IniEntry* search = IniFile::FindEntry(section, Numbered(kSearchStringKey, k));
    if (search == nullptr) {
      if (missing != nullptr) *missing = k;
      return false;
    }
    SearchCriterion criterion;
    criterion.type = DecimalValue(type->value);
    criterion.searchString = search->value;
    ReadText(section, Numbered(kVerMinKey, k), criterion.verMin);
    ReadText(section, Numbered(kVerMaxKey, k), criterion.verMax);
    ReadText(section, Numbered(kRefContentKey, k), criterion.refContent);
    ReadText(section, Numbered(kSearchCmdLineKey, k), criterion.searchCmdLine);
    criteria.push_back(std::move(criterion));
  }
}

bool ReadPrerequisite(const IniFile& ini, uint32_t n, PrereqRecord& record, ListStop* stop) {
  ListStop ignored;
  ListStop& why = stop != nullptr ? *stop : ignored;
  why = ListStop{ListEnd::NoListSection, n, 0};
  const IniSection* list = ini.FindSection(kListSection);
  if (list == nullptr) return false;
  why.reason = ListEnd::NoAppKey;
  const IniEntry* app = IniFile::FindEntry(*list, Numbered(kAppKey, n));
  if (app == nullptr) return false;
  record.name = app->value;
  why.reason = ListEnd::NoSection;
  const IniSection* section = ini.FindSection(record.name);
  if (section == nullptr) return false;
  return ReadDefinition(*section, record, &why);
}

bool ReadDefinition(const IniSection& section, PrereqRecord& record, ListStop* stop) {
  ListStop ignored;
  ListStop& why = stop != nullptr ? *stop : ignored;
  ReadText(section, kVerMinKey, record.verMin);
  ReadText(section, kVerMaxKey, record.verMax);
  ReadText(section, kWin9xVersionsKey, record.win9xVersions);
  ReadText(section, kWinNtVersionsKey, record.winNtVersions);
  ReadText(section, kWinNt64VersionsKey, record.winNt64Versions);
  why.reason = ListEnd::NoLocation;
  if (!ReadLocation(section, record)) return false;
  ReadNumber(section, kExactSizeKey, record.exactSize);
  ReadText(section, kMd5Key, record.md5);
  ReadText(section, kSha256Key, record.sha256);
  ReadNumber(section, kOperatorKey, record.op);
  ReadText(section, kCommandLineKey, record.commandLine);
  ReadText(section, kBasicUiCommandLineKey, record.basicUiCommandLine);
  ReadText(section, kNoUiCommandLineKey, record.noUiCommandLine);
  ReadText(section, kOptionsKey, record.options);
  ReadText(section, kRetValPropNameKey, record.retValPropName);
  ReadText(section, kParentPrereqKey, record.parentPrereq);
  ReadText(section, kFolderKey, record.folder);
  ReadText(section, kLanguageListKey, record.languageList);
  why.reason = ListEnd::NoSearchString;
  return ReadSearchCriteria(section, record.criteria, &why.criterion);
}

ListStop ReadPrerequisitesAsWritten(const IniFile& ini, PrereqList& list) {
  ReadGeneralOptions(ini, list.Options());
  for (uint32_t n = 1;; ++n) {
    PrereqRecord record;
    ListStop stop;
    if (!ReadPrerequisite(ini, n, record, &stop)) return stop;
    if (!record.languageList.empty() && record.languageList.back() != u';') {
      record.languageList.push_back(u';');
    }
    record.skipDetection = record.HasOption(kSkipDetectionLetter);
    list.Append(std::move(record));
  }
}

void ReadPrerequisites(const IniFile& ini, PrereqList& list, ValueFormatter& formatter) {
  ReadPrerequisitesAsWritten(ini, list);
  for (size_t i = 0; i < list.Count(); ++i) {
    PrereqRecord& record = list.Record(i);
    if (record.kind == PrereqKind::KindUrl || record.kind == PrereqKind::KindOpenSite) {
      record.location = formatter.FormatUrl(record.location);
    }
  }
}

bool PrereqList::AnyNeedsAction() const {
  for (const PrereqRecord& record : records_) {
    if (NeedsAction(record.state)) return true;
  }
  return false;
}

void PrereqList::Select(size_t i, bool on, ChainerLog& log) {
  if (records_[i].selected == on) return;
  records_[i].selected = on;
  if (on && log.IsLoggingOn()) {
    log.WriteEntry(LogLine().Add(u"Prerequisite selected for install:").Add(records_[i].name));
  }
  for (size_t j = 0; j < records_.size(); ++j) {
    const PrereqRecord& dependant = records_[j];
    if (j == i || dependant.state == PrereqState::StateNotApplicable) continue;
    if (dependant.parentPrereq != records_[i].name) continue;
    Select(j, on && NeedsAction(dependant.state), log);
  }
  if (on && !records_[i].parentPrereq.empty()) {
    for (size_t p = 0; p < records_.size(); ++p) {
      if (records_[p].name != records_[i].parentPrereq) continue;
      if (records_[p].state != PrereqState::StateNotApplicable &&
          records_[p].state != PrereqState::StateFound) {
        Select(p, true, log);
      }
      break;
    }
  }
  records_[i].selected = on;
}

}  // namespace prereq
