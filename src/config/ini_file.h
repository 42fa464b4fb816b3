// The configuration file: UTF-16LE INI-like text split into sections of key/value entries.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

struct IniEntry {
  Text key;
  Text value;
  uint32_t line = 0;  // 1 for the first line of the text; lines end at CR LF
};

// Positions of the first item of each name, found without a walk over all of them: a later item
// of the same name is never indexed, so a lookup returns the first one in file order. An open
// hash table with linear probing; nameAt(position) gives the name of an indexed item.
class FirstOfName {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // Remembers position for the name unless an earlier position already has it.
  template <typename NameAt>
  void Add(TextView name, uint32_t position, NameAt nameAt) {
    const uint32_t hash = Hash(name);
    if (Find(name, hash, nameAt) != kNone) return;
    if ((static_cast<size_t>(used_) + 1) * 2 > slots_.size()) Grow();
    size_t i = hash & (slots_.size() - 1);
    while (slots_[i].position != kNone) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{hash, position};
    ++used_;
  }
  template <typename NameAt>
  uint32_t Find(TextView name, NameAt nameAt) const {
    return Find(name, Hash(name), nameAt);
  }
  void Clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t position;  // kNone: empty
  };

  template <typename NameAt>
  uint32_t Find(TextView name, uint32_t hash, NameAt nameAt) const {
    if (slots_.empty()) return kNone;
    for (size_t i = hash & (slots_.size() - 1); slots_[i].position != kNone;
         i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].hash == hash && nameAt(slots_[i].position) == name) return slots_[i].position;
    }
    return kNone;
  }
  static uint32_t Hash(TextView name);
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, at most half of them used
  uint32_t used_ = 0;
};

class IniSection {
 public:
  IniSection(TextView name, uint32_t line) : name_(name), line_(line) {}

  const Text& Name() const { return name_; }
  uint32_t Line() const { return line_; }
  // Every entry in file order, duplicates included.
  const std::vector<IniEntry>& Entries() const { return entries_; }
  // The first entry whose key equals key exactly, or null.
  const IniEntry* Find(TextView key) const;
  void Append(IniEntry entry);

 private:
  Text name_;
  uint32_t line_;
  std::vector<IniEntry> entries_;
  FirstOfName firstOfKey_;
};

// Line classification treats every control character and the space as blank.
inline bool IsIniBlank(char16_t c) { return c <= 0x20; }

// Calls visit(line, number) for every line of the text as the reader sees it, numbered from 1:
// lines end at CR LF only, text after the last CR LF is a last line when it is not empty, and a
// U+FEFF that begins the first line is not part of it.
template <typename Visit>
void ForEachIniLine(TextView text, Visit visit) {
  size_t start = 0;
  uint32_t number = 1;
  while (start < text.size()) {
    size_t cr = start;
    while (cr + 1 < text.size() && !(text[cr] == u'\r' && text[cr + 1] == u'\n')) ++cr;
    const bool last = cr + 1 >= text.size();
    TextView line = last ? text.substr(start) : text.substr(start, cr - start);
    if (number == 1 && !line.empty() && line[0] == u'\xFEFF') line.remove_prefix(1);
    visit(line, number++);
    if (last) return;
    start = cr + 2;
  }
}

// Sections and entries are kept in file order; duplicates are never merged, and lookups return
// the first exact (case-sensitive) match.
class IniFile {
 public:
  // Reads the file of the given size (low 32 bits of the size its lookup reported). False when the
  // file cannot be read or holds no text after its first two bytes; the file is then left empty.
  bool LoadIniFile(Files& files, TextView path, uint32_t size);
  void ParseIniText(TextView text);

  const IniSection* FindSection(TextView name) const;
  static const IniEntry* FindEntry(const IniSection& section, TextView key) {
    return section.Find(key);
  }

  const std::vector<IniSection>& Sections() const { return sections_; }

 private:
  void Clear();

  std::vector<IniSection> sections_;
  FirstOfName firstOfName_;
};

// The whole UTF-16 code units that follow the first two bytes of a file of that size: the
// byte-order mark is skipped untested and an odd last byte is not read. 0 when there is none.
uint32_t IniUnitsAfterMark(uint64_t size);
// Those code units, little-endian, of a whole file's bytes: ParseIniText of them reads the bytes
// as LoadIniFile reads the file.
Text IniTextAfterMark(const uint8_t* bytes, size_t size);

}  // namespace prereq
