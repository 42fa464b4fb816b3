// What every check of a configuration looks at.
#pragma once

#include <vector>

#include "config/ini_file.h"
#include "config/prereq_list.h"
#include "lint/finding.h"
#include "lint/listed_prerequisites.h"

namespace prereq::lint {

struct LintInput {
  const IniFile& ini;
  const PrereqList& list;  // as the chainer reads it, Url and OpenSite as written
  const ListStop& stop;    // where and why the chainer's reading ended
  const std::vector<ListedPrerequisite>& listed;
};

// The line of the first entry of that key in the section, 0 when it is absent.
inline uint32_t LineOf(const IniSection& section, TextView key) {
  const IniEntry* entry = IniFile::FindEntry(section, key);
  return entry != nullptr ? entry->line : 0;
}

}  // namespace prereq::lint
