/*
 * Reads the numbered prerequisites into records and keeps their selection in step between parents
 * and dependants. Reading walks App1, App2 and so on until one cannot be read, reports why it
 * stopped, and then formats the web addresses. Select later spreads a change through a name index
 * that is built on first use. That index holds positions and pointers to the records' names, so it
 * relies on the records staying where they are and keeping their names.
 */
#include "config/prereq_list.h"

#include <algorithm>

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
  // An absent key leaves the number's default; only a present one is converted.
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
    // Presence alone decides, so a SetupFile key with an empty value still wins over a filled Url.
    if (const IniEntry* entry = IniFile::FindEntry(section, location.key)) {
      record.location = entry->value;
      record.kind = location.kind;
      return true;
    }
  }
  return false;
}

}  // namespace

// The numbers must run from 1 without a gap: with SearchType1 and SearchType3 only the first is
// read, and the result is still true. A type without its search string fails, with its number in
// missing and the earlier criteria already appended.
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

// The reason is set ahead of each step to what its failure would mean, so a plain return false
// leaves the right one behind. After success it still holds the last reason set, so stop means
// something only when the result is false. A failed read may leave the record partly filled.
bool ReadPrerequisite(const IniFile& ini, uint32_t n, PrereqRecord& record, ListStop* stop) {
  ListStop ignored;
  ListStop& why = stop != nullptr ? *stop : ignored;
  why = ListStop{ListEnd::NoListSection, n, 0};
  const IniSection* list = ini.FindSection(kListSection);
  if (list == nullptr) return false;
  why.reason = ListEnd::NoAppKey;
  const IniEntry* app = IniFile::FindEntry(*list, Numbered(kAppKey, n));
  if (app == nullptr) return false;
  // The value serves both as the record's name and as the name of the section looked up next, so
  // it must match that section's case.
  record.name = app->value;
  why.reason = ListEnd::NoSection;
  const IniSection* section = ini.FindSection(record.name);
  if (section == nullptr) return false;
  return ReadDefinition(*section, record, &why);
}

// Fills everything but the name, which ReadPrerequisite takes from the App key. The version limits
// come before the location, so they are in the record even when a missing location ends the read.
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
  ReadText(section, kSignedByKey, record.signedBy);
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

// The first number that cannot be read in full ends the list, so an App2 without a location also
// hides App3. The general options are read even when no prerequisite follows.
ListStop ReadPrerequisitesAsWritten(const IniFile& ini, PrereqList& list) {
  ReadGeneralOptions(ini, list.Options());
  for (uint32_t n = 1;; ++n) {
    PrereqRecord record;
    ListStop stop;
    if (!ReadPrerequisite(ini, n, record, &stop)) return stop;
    // Gives the last language a separator like the others: "1033;1036" becomes "1033;1036;". An
    // empty list stays empty.
    if (!record.languageList.empty() && record.languageList.back() != u';') {
      record.languageList.push_back(u';');
    }
    record.skipDetection = record.HasOption(kSkipDetectionLetter);
    list.Append(std::move(record));
  }
}

// Only web addresses are formatted here; the location of a setup file stays as written.
void ReadPrerequisites(const IniFile& ini, PrereqList& list, ValueFormatter& formatter) {
  ReadPrerequisitesAsWritten(ini, list);
  for (size_t i = 0; i < list.Count(); ++i) {
    PrereqRecord& record = list.Record(i);
    if (record.kind == PrereqKind::KindUrl || record.kind == PrereqKind::KindOpenSite) {
      record.location = formatter.FormatUrl(record.location);
    }
  }
}

// Goes by the states alone; the selected flags play no part.
bool PrereqList::AnyNeedsAction() const {
  for (const PrereqRecord& record : records_) {
    if (NeedsAction(record.state)) return true;
  }
  return false;
}

// A binary search that needs index_ sorted with one entry per name. It does not build the index,
// so lookups from outside go through Indexed.
PrereqList::NameIndex* PrereqList::Find(const Text& name) {
  const auto found =
      std::lower_bound(index_.begin(), index_.end(), name,
                       [](const NameIndex& entry, const Text& key) { return *entry.name < key; });
  return found == index_.end() || *found->name != name ? nullptr : &*found;
}

// Builds the index on first request by sorting positions, which leaves the records in list order.
// Records of the same name share one entry, holding the lowest of their positions and all records
// that name it as their parent. An unknown name gives null.
const PrereqList::NameIndex* PrereqList::Indexed(const Text& name) {
  if (index_.empty() && !records_.empty()) {
    std::vector<size_t> byName(records_.size());
    for (size_t j = 0; j < byName.size(); ++j) byName[j] = j;
    const auto nameBefore = [this](size_t a, size_t b) {
      return records_[a].name < records_[b].name;
    };
    // A heap sort: n log n for the longest list, in the least code of the library's sorts.
    std::make_heap(byName.begin(), byName.end(), nameBefore);
    std::sort_heap(byName.begin(), byName.end(), nameBefore);
    for (const size_t j : byName) {
      // A heap sort is not stable, so equal names may arrive in any order and the lowest position
      // has to be picked: positions 2 and then 0 leave first at 0.
      if (index_.empty() || *index_.back().name != records_[j].name) {
        index_.push_back({&records_[j].name, j, {}});
      } else if (j < index_.back().first) {
        index_.back().first = j;
      }
    }
    // Needs the finished index, since Find searches it in sorted order. Going through the records
    // upwards puts each dependants list in list order; a parent name that no record has is
    // skipped.
    for (size_t j = 0; j < records_.size(); ++j) {
      if (NameIndex* parent = Find(records_[j].parentPrereq)) parent->dependants.push_back(j);
    }
  }
  return Find(name);
}

// False means the flag already had this value, and Select then goes no further from this record.
// Only switching on is logged.
bool PrereqList::SetSelected(size_t i, bool on, ChainerLog& log) {
  if (records_[i].selected == on) return false;
  records_[i].selected = on;
  if (on && log.IsLoggingOn()) {
    log.WriteEntry(LogLine().Add(u"Prerequisite selected for install:").Add(records_[i].name));
  }
  return true;
}

// Each frame is one record whose flag changed: first its dependants in list order, then, when it
// was selected, its parent; the flag is set once more as the frame ends, since a cycle may have
// changed it meanwhile.
void PrereqList::Select(size_t i, bool on, ChainerLog& log) {
  // An explicit stack instead of recursion, so a long chain of parents does not use up the call
  // stack.
  struct Frame {
    size_t record;
    bool on;
    // Points into index_, which is built by the time the first frame exists and is not changed
    // during the walk.
    const NameIndex* own;  // its dependants
    size_t nextDependant;
    bool parentDone;
  };
  // Example: B and C name A as their parent and all three need action. Selecting B reaches A
  // through the parent step; A finds B already on and selects C, and C finds A already on. All
  // three end up selected.
  if (!SetSelected(i, on, log)) return;
  std::vector<Frame> stack{{i, on, Indexed(records_[i].name), 0, false}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const size_t r = frame.record;
    const bool frameOn = frame.on;
    size_t next = SIZE_MAX;
    bool nextOn = false;
    while (next == SIZE_MAX && frame.own != nullptr &&
           frame.nextDependant < frame.own->dependants.size()) {
      // The cursor moves on even for a skipped dependant, so the frame resumes behind it once a
      // pushed frame has ended.
      const size_t j = frame.own->dependants[frame.nextDependant++];
      const PrereqRecord& dependant = records_[j];
      if (j == r || dependant.state == PrereqState::StateNotApplicable) continue;
      // Selecting a record switches on the dependants that need action and switches off those that
      // don't; deselecting it switches off every dependant that applies.
      nextOn = frameOn && NeedsAction(dependant.state);
      if (SetSelected(j, nextOn, log)) next = j;
    }
    if (next == SIZE_MAX && !frame.parentDone) {
      // Set before the parent is examined, so that the frame ends instead of climbing again when
      // it is resumed.
      frame.parentDone = true;
      const Text& parentName = records_[r].parentPrereq;
      // Switching off does not climb: the parent keeps its flag when a dependant is deselected.
      const NameIndex* parent = frameOn && !parentName.empty() ? Indexed(parentName) : nullptr;
      if (parent != nullptr && parent->first != SIZE_MAX) {
        const size_t p = parent->first;
        nextOn = true;
        // A parent that was found or does not apply is left alone, and the climb ends there.
        if (records_[p].state != PrereqState::StateNotApplicable &&
            records_[p].state != PrereqState::StateFound && SetSelected(p, true, log)) {
          next = p;
        }
      }
    }
    if (next != SIZE_MAX) {
      // frame is not used past this point: the push may move it.
      stack.push_back({next, nextOn, Indexed(records_[next].name), 0, false});
      continue;
    }
    records_[r].selected = frameOn;
    stack.pop_back();
  }
}

}  // namespace prereq
