// Hostile configuration text: no crash, every parsed name and entry obeys the line rules, lines
// are numbered in file order, and the indexed lookups give the first match a walk would give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/ini_file.h"

using prereq::IniEntry;
using prereq::IniFile;
using prereq::IniSection;
using prereq::Text;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool HasLineBreak(const Text& text) { return text.find(u"\r\n") != Text::npos; }

const IniSection* FirstSectionByWalk(const IniFile& ini, const Text& name) {
  for (const IniSection& section : ini.Sections()) {
    if (section.Name() == name) return &section;
  }
  return nullptr;
}

const IniEntry* FirstEntryByWalk(const IniSection& section, const Text& key) {
  for (const IniEntry& entry : section.Entries()) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Text text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  IniFile ini;
  ini.ParseIniText(text);
  uint32_t line = 0;
  for (const auto& section : ini.Sections()) {
    Check(!HasLineBreak(section.Name()));
    Check(ini.FindSection(section.Name()) == FirstSectionByWalk(ini, section.Name()));
    Check(section.Line() > line);
    line = section.Line();
    for (const auto& entry : section.Entries()) {
      Check(!HasLineBreak(entry.key) && !HasLineBreak(entry.value));
      Check(entry.key.find(u'=') == Text::npos);
      Check(IniFile::FindEntry(section, entry.key) == FirstEntryByWalk(section, entry.key));
      Check(entry.line > line);
      line = entry.line;
    }
  }
  // Names that are not there are not found either.
  const Text absent = text.substr(0, text.size() / 3);
  Check(ini.FindSection(absent) == FirstSectionByWalk(ini, absent));
  for (const auto& section : ini.Sections()) {
    Check(IniFile::FindEntry(section, absent) == FirstEntryByWalk(section, absent));
  }
  return 0;
}
