#include "config/ini_file.h"

#include <cwctype>

namespace prereq {
namespace {

// Line classification treats every control character and the space as blank.
bool IsBlank(char16_t c) { return c <= 0x20; }

// Values and keys are trimmed with the C library's notion of white space.
bool IsSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

TextView Trim(TextView text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Calls visit(line) for every line: lines end at CR LF only, and text after the last CR LF is a
// last line when it is not empty.
template <typename Visit>
void ForEachLine(TextView text, Visit visit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t cr = start;
    while (cr + 1 < text.size() && !(text[cr] == u'\r' && text[cr + 1] == u'\n')) ++cr;
    if (cr + 1 >= text.size()) {
      visit(text.substr(start));
      return;
    }
    visit(text.substr(start, cr - start));
    start = cr + 2;
  }
}

}  // namespace

bool IniFile::LoadIniFile(Files& files, TextView path, uint32_t size) {
  sections_.clear();
  if (path.empty()) return false;
  uint32_t error = 0;
  auto file = files.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                               win::kFileAttributeNormal, &error);
  if (!file) return false;
  if (size < 4) return false;  // no whole code unit after the byte-order mark
  if (!file->Seek(2)) return false;
  // The first two bytes are skipped untested; an odd last byte is not read.
  const uint32_t units = (size - 2) / 2;
  Text text(units, u'\0');
  uint32_t read = 0;
  if (!file->Read(text.data(), units * 2, &read) || read < 2) return false;
  text.resize(read / 2);
  ParseIniText(text);
  return true;
}

void IniFile::ParseIniText(TextView text) {
  sections_.clear();
  bool first = true;
  ForEachLine(text, [&](TextView line) {
    if (first && !line.empty() && line[0] == u'\xFEFF') line.remove_prefix(1);
    first = false;

    size_t lead = 0;
    while (lead < line.size() && IsBlank(line[lead])) ++lead;
    if (lead == line.size()) return;
    size_t last = line.size() - 1;
    while (IsBlank(line[last])) --last;

    if (line[lead] == u'[' && line[last] == u']' && last > lead) {
      sections_.push_back(IniSection{Text(line.substr(lead + 1, last - lead - 1)), {}});
      return;
    }
    if (sections_.empty()) return;  // entries before the first section are dropped
    size_t equals = line.find(u'=');
    if (equals == TextView::npos) return;
    sections_.back().entries.push_back(
        IniEntry{Text(Trim(line.substr(0, equals))), Text(Trim(line.substr(equals + 1)))});
  });
}

const IniSection* IniFile::FindSection(TextView name) const {
  for (const IniSection& section : sections_) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

const IniEntry* IniFile::FindEntry(const IniSection& section, TextView key) {
  for (const IniEntry& entry : section.entries) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace prereq
