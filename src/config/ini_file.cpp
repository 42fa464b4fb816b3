/*
 * Turns UTF-16LE text into sections of entries and finds them by name. LoadIniFile reads what
 * follows the first two bytes and hands it to ParseIniText, which stores sections and entries in
 * file order and registers each name in a FirstOfName index. The indexes hold positions, not
 * pointers, and fetch names through a callback, so the vectors may reallocate as they grow.
 * Sections and their index have to be cleared together, or positions would refer to items that are
 * gone.
 */
#include "config/ini_file.h"

#include <cwctype>

namespace prereq {
namespace {

// Values and keys are trimmed with the C library's notion of white space.
bool IsSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

TextView Trim(TextView text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// Different names can share a hash, so Find compares the names as well. The unsigned
// multiplication is meant to wrap.
uint32_t FirstOfName::Hash(TextView name) {
  uint32_t hash = 2166136261u;  // FNV-1a over the code units
  for (char16_t c : name) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Doubles the table, from 16 slots at first, and places every used slot again by its stored hash,
// so no name is needed. The size stays a power of two, which the mask relies on: hash 20 sits in
// slot 4 of 16 but belongs in slot 20 of 32.
void FirstOfName::Grow() {
  std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{0, kNone});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.position == kNone) continue;
    size_t i = slot.hash & (slots_.size() - 1);
    while (slots_[i].position != kNone) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

uint32_t IniUnitsAfterMark(uint64_t size) {
  // A size of 7 gives (7 - 2) / 2 = 2 units.
  return size < 4 ? 0 : static_cast<uint32_t>((size - 2) / 2);
}

const IniEntry* IniSection::Find(TextView key) const {
  const uint32_t i =
      firstOfKey_.Find(key, [this](uint32_t at) { return TextView(entries_[at].key); });
  return i == FirstOfName::kNone ? nullptr : &entries_[i];
}

void IniSection::Append(IniEntry entry) {
  // Taken before the push, so it is the new entry's position. The key is indexed only after the
  // entry is stored, because the callback reads entries_.
  const auto position = static_cast<uint32_t>(entries_.size());
  entries_.push_back(std::move(entry));
  firstOfKey_.Add(entries_.back().key, position,
                  [this](uint32_t at) { return TextView(entries_[at].key); });
}

void IniFile::Clear() {
  sections_.clear();
  firstOfName_.Clear();
}

bool IniFile::LoadIniFile(Files& files, TextView path, uint32_t size) {
  // Cleared first, so that every failure below leaves no old sections behind.
  Clear();
  if (path.empty()) return false;
  uint32_t error = 0;
  auto file = files.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                               win::kFileAttributeNormal, &error);
  if (!file) return false;
  const uint32_t units = IniUnitsAfterMark(size);
  if (units == 0) return false;
  if (!file->Seek(2)) return false;
  Text text(units, u'\0');
  uint32_t read = 0;
  // A short read is accepted once it brings one whole unit; the text is then cut to the units that
  // arrived.
  if (!file->Read(text.data(), units * 2, &read) || read < 2) return false;
  text.resize(read / 2);
  ParseIniText(text);
  return true;
}

Text IniTextAfterMark(const uint8_t* bytes, size_t size) {
  Text text(IniUnitsAfterMark(size), u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
  }
  return text;
}

void IniFile::ParseIniText(TextView text) {
  Clear();
  ForEachIniLine(text, [&](TextView line, uint32_t number) {
    size_t lead = 0;
    while (lead < line.size() && IsIniBlank(line[lead])) ++lead;
    if (lead == line.size()) return;
    // The non-blank unit at lead stops the backward walk before it can pass the start of the line.
    size_t last = line.size() - 1;
    while (IsIniBlank(line[last])) --last;

    // Blanks around the brackets are ignored, but those inside belong to the name: "[ A ]" names
    // the section " A ".
    if (line[lead] == u'[' && line[last] == u']' && last > lead) {
      // A repeated section is stored as well and takes the entries that follow it, but FindSection
      // keeps returning the first one.
      const auto position = static_cast<uint32_t>(sections_.size());
      sections_.emplace_back(line.substr(lead + 1, last - lead - 1), number);
      firstOfName_.Add(sections_.back().Name(), position,
                       [this](uint32_t at) { return TextView(sections_[at].Name()); });
      return;
    }
    if (sections_.empty()) return;  // entries before the first section are dropped
    // Only the first equals sign splits the line, so "Url=a?b=c" gives the key Url and the value
    // a?b=c.
    size_t equals = line.find(u'=');
    if (equals == TextView::npos) return;
    sections_.back().Append(
        IniEntry{Text(Trim(line.substr(0, equals))), Text(Trim(line.substr(equals + 1))), number});
  });
}

const IniSection* IniFile::FindSection(TextView name) const {
  const uint32_t i =
      firstOfName_.Find(name, [this](uint32_t at) { return TextView(sections_[at].Name()); });
  return i == FirstOfName::kNone ? nullptr : &sections_[i];
}

}  // namespace prereq
