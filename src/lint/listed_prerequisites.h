// Every App key of the list section with the definition the chainer would read from its section,
// also for those that come after the point where the chainer stops.
#pragma once

#include <cstdint>
#include <vector>

#include "config/ini_file.h"
#include "config/prereq_list.h"

namespace prereq::lint {

struct ListedPrerequisite {
  uint32_t number = 0;                  // N of App<N>
  const IniEntry* app = nullptr;        // the first App<N> of the list section
  const IniSection* section = nullptr;  // the first section of that name; null when there is none
  PrereqRecord record;                  // read from the section by the chainer's own reader
  bool readable = false;                // the definition reads
  ListStop why;                         // why it does not, when not readable
};

// In number order; App keys written in another way (app1, App01, App0) are none of these.
std::vector<ListedPrerequisite> ListedPrerequisites(const IniFile& ini);

// "App3=Runtime", for messages.
std::string AppText(const ListedPrerequisite& listed);

}  // namespace prereq::lint
