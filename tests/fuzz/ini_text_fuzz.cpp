// Hostile configuration text: no crash, and every parsed name and entry obeys the line rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/ini_file.h"

using prereq::IniFile;
using prereq::Text;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool HasLineBreak(const Text& text) { return text.find(u"\r\n") != Text::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Text text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  IniFile ini;
  ini.ParseIniText(text);
  for (const auto& section : ini.Sections()) {
    Check(!HasLineBreak(section.name));
    Check(ini.FindSection(section.name) != nullptr);
    for (const auto& entry : section.entries) {
      Check(!HasLineBreak(entry.key) && !HasLineBreak(entry.value));
      Check(entry.key.find(u'=') == Text::npos);
      Check(IniFile::FindEntry(section, entry.key) != nullptr);
    }
  }
  return 0;
}
