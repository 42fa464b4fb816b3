/*
 * Collects the App keys of the list section, reads the definition behind each one and sorts them
 * by number, without stopping where the chainer would. The items point into ini, which must
 * outlive them and stay unchanged.
 */
#include "lint/listed_prerequisites.h"

#include <algorithm>

#include "config/config_keys.h"
#include "lint/utf8.h"

namespace prereq::lint {

std::vector<ListedPrerequisite> ListedPrerequisites(const IniFile& ini) {
  std::vector<ListedPrerequisite> listed;
  const IniSection* list = ini.FindSection(kListSection);
  if (list == nullptr) return listed;
  for (const IniEntry& entry : list->Entries()) {
    ListedPrerequisite item;
    if (!IsNumberedKey(entry.key, kAppKey, &item.number)) continue;
    if (IniFile::FindEntry(*list, entry.key) != &entry) continue;  // a later copy is never read
    item.app = &entry;
    item.record.name = entry.value;
    item.section = ini.FindSection(entry.value);
    // Holds when the section is missing; otherwise ReadDefinition gives the reason.
    item.why = ListStop{ListEnd::NoSection, item.number, 0};
    if (item.section != nullptr) {
      item.readable = ReadDefinition(*item.section, item.record, &item.why);
      // ReadDefinition gets the whole of why but not the App number, so the number is set again
      // afterwards.
      item.why.number = item.number;
    }
    listed.push_back(std::move(item));
  }
  std::sort(
      listed.begin(), listed.end(),
      [](const ListedPrerequisite& a, const ListedPrerequisite& b) { return a.number < b.number; });
  return listed;
}

std::string AppText(const ListedPrerequisite& listed) {
  return Utf8(listed.app->key) + "=" + Utf8(listed.app->value);
}

}  // namespace prereq::lint
