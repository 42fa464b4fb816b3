// The configuration file: UTF-16LE INI-like text split into sections of key/value entries.
#pragma once

#include <cstdint>
#include <unordered_map>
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
// of the same name is never indexed, so a lookup returns the first one in file order.
class FirstOfName {
 public:
  // Remembers position for the name unless an earlier position already has it; nameAt(i) gives
  // the name at an indexed position.
  template <typename NameAt>
  void Add(TextView name, uint32_t position, NameAt nameAt) {
    if (Find(name, nameAt) == kNone) positions_.emplace(Hash(name), position);
  }
  template <typename NameAt>
  uint32_t Find(TextView name, NameAt nameAt) const {
    const auto range = positions_.equal_range(Hash(name));
    for (auto it = range.first; it != range.second; ++it) {
      if (nameAt(it->second) == name) return it->second;
    }
    return kNone;
  }
  void Clear() { positions_.clear(); }

  static constexpr uint32_t kNone = 0xFFFFFFFFu;

 private:
  static size_t Hash(TextView name) { return std::hash<TextView>()(name); }
  std::unordered_multimap<size_t, uint32_t> positions_;
};

class IniSection {
 public:
  IniSection(Text name, uint32_t line) : name_(std::move(name)), line_(line) {}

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

// Sections and entries are kept in file order; duplicates are never merged, and lookups return
// the first exact (case-sensitive) match.
class IniFile {
 public:
  // Reads the file of the given size (low 32 bits of the size its lookup reported). False when the
  // file cannot be read or holds no text after its first two bytes; the file is then left empty.
  bool LoadIniFile(Files& files, TextView path, uint32_t size);
  // The same reading of a whole file's bytes already in memory.
  bool ParseIniBytes(const uint8_t* bytes, size_t size);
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
// Those code units, little-endian, of a whole file's bytes.
Text IniTextAfterMark(const uint8_t* bytes, size_t size);

}  // namespace prereq
