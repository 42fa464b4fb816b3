// The prerequisite list built from the PREREQUISITES section.
#pragma once

#include <cstdint>
#include <vector>

#include "config/general_options.h"
#include "config/ini_file.h"

namespace prereq {

struct PrereqRecord {
  Text name;
  int32_t state = 8;
};

class PrereqList {
 public:
  size_t Count() const { return records_.size(); }
  PrereqRecord& Record(size_t i) { return records_[i]; }
  const PrereqRecord& Record(size_t i) const { return records_[i]; }
  GeneralOptions& Options() { return options_; }
  const GeneralOptions& Options() const { return options_; }
  std::vector<PrereqRecord>& Records() { return records_; }

 private:
  std::vector<PrereqRecord> records_;
  GeneralOptions options_;
};

// Fills the list from the configuration; reads the general options first.
void ReadPrerequisites(const IniFile& ini, PrereqList& list);

}  // namespace prereq
