// The prerequisite list built from the PREREQUISITES section, and its selection rules.
#pragma once

#include <cstdint>
#include <vector>

#include "config/general_options.h"
#include "config/ini_file.h"
#include "config/prereq_state.h"

namespace prereq {

class ChainerLog;
class ValueFormatter;

// Flag letters of a prerequisite's Options, looked for anywhere in the value (case-sensitive).
constexpr char16_t kSkipDetectionLetter = u'i';
constexpr char16_t kUse64BitViewLetter = u'x';
constexpr char16_t kMandatoryLetter = u'm';
constexpr char16_t kRebootLetter = u'r';

enum class PrereqKind : int32_t { KindSetupFile = 0, KindUrl = 1, KindOpenSite = 2 };

struct SearchCriterion {
  int32_t type = 0;
  Text searchString;
  Text verMin;
  Text verMax;
  Text refContent;
  Text searchCmdLine;
};

struct PrereqRecord {
  Text name;
  Text verMin;  // read and kept; the chainer makes no decision on it
  Text verMax;
  Text location;  // references already resolved for Url and OpenSite
  PrereqKind kind = PrereqKind::KindSetupFile;
  Text commandLine;
  Text basicUiCommandLine;
  Text noUiCommandLine;
  Text options;
  Text md5;
  Text sha256;    // 64 hexadecimal characters, any case; empty when not given
  Text signedBy;  // the signers' names, separated by '|'; empty when not given
  int32_t exactSize = 0;
  Text folder;
  Text retValPropName;
  Text parentPrereq;
  int32_t op = 0;  // how the criteria combine
  std::vector<SearchCriterion> criteria;
  Text win9xVersions;
  Text winNtVersions;
  Text winNt64Versions;
  Text languageList;  // ends with ';' when not empty
  PrereqState state = PrereqState::StateUndefined;
  bool downloaded = false;
  bool selected = false;
  bool skipDetection = false;

  bool HasOption(char16_t letter) const { return options.find(letter) != Text::npos; }
};

class PrereqList {
 public:
  size_t Count() const { return records_.size(); }
  PrereqRecord& Record(size_t i) { return records_[i]; }
  const PrereqRecord& Record(size_t i) const { return records_[i]; }
  GeneralOptions& Options() { return options_; }
  const GeneralOptions& Options() const { return options_; }
  void Append(PrereqRecord record) {
    records_.push_back(std::move(record));
    index_.clear();
  }

  // Some record's stored state is 1, 2 or 3.
  bool AnyNeedsAction() const;
  // Sets or clears the selected flag of record i together with its dependants, and selects the
  // parent a selected record needs. A cycle of parents ends because the flag is set first. The
  // walk keeps its own stack, so a chain of any length fits; names and parents are indexed at the
  // first call and must not change after it.
  void Select(size_t i, bool on, ChainerLog& log);

 private:
  // A name some record has: the first record of that name, and the records whose ParentPrereq
  // names it, in list order.
  struct NameIndex {
    const Text* name;  // a record's own
    size_t first;
    std::vector<size_t> dependants;
  };
  // Null for a name no record has.
  const NameIndex* Indexed(const Text& name);
  NameIndex* Find(const Text& name);
  // Sets the flag and logs a selection; false when it already had that value.
  bool SetSelected(size_t i, bool on, ChainerLog& log);

  std::vector<PrereqRecord> records_;
  GeneralOptions options_;
  std::vector<NameIndex> index_;  // sorted by name; empty until the first Select
};

// Why reading the list ended at prerequisite number `number`: the list holds 1 to number - 1.
enum class ListEnd : int32_t {
  NoListSection,   // no PREREQUISITES section
  NoAppKey,        // no App<number>: the end of the list, or a gap in the numbering
  NoSection,       // no section named by App<number>
  NoLocation,      // none of SetupFile, OpenSite, Url in that section
  NoSearchString,  // SearchType<criterion> without SearchString<criterion>
};

struct ListStop {
  ListEnd reason = ListEnd::NoAppKey;
  uint32_t number = 1;
  uint32_t criterion = 0;  // for NoSearchString
};

// Reads the general options, then App1, App2, ... until the first gap or unreadable definition.
void ReadPrerequisites(const IniFile& ini, PrereqList& list, ValueFormatter& formatter);
// The same reading with the Url and OpenSite locations left as written, for a look at the
// configuration away from the machine; tells where and why the list ended.
ListStop ReadPrerequisitesAsWritten(const IniFile& ini, PrereqList& list);

// One definition: false when App<n>, its section or a location key is missing, or a SearchType
// has no SearchString; *stop (when given) then says which.
bool ReadPrerequisite(const IniFile& ini, uint32_t n, PrereqRecord& record,
                      ListStop* stop = nullptr);
// The fields of one prerequisite from its own section: false when it has no location key or a
// SearchType without its SearchString; *stop (when given) then says which.
bool ReadDefinition(const IniSection& section, PrereqRecord& record, ListStop* stop = nullptr);
// False when SearchType<k> has no SearchString<k>; *missing (when given) then holds k.
bool ReadSearchCriteria(const IniSection& section, std::vector<SearchCriterion>& criteria,
                        uint32_t* missing = nullptr);

}  // namespace prereq
