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
};

struct IniSection {
  Text name;
  std::vector<IniEntry> entries;
};

// Sections and entries are kept in file order; duplicates are never merged, and lookups return
// the first exact (case-sensitive) match.
class IniFile {
 public:
  // Reads the file of the given size (low 32 bits of the size its lookup reported). False when the
  // file cannot be read or holds no text after its first two bytes; the file is then left empty.
  bool LoadIniFile(Files& files, TextView path, uint32_t size);
  void ParseIniText(TextView text);

  const IniSection* FindSection(TextView name) const;
  static const IniEntry* FindEntry(const IniSection& section, TextView key);

  const std::vector<IniSection>& Sections() const { return sections_; }

 private:
  std::vector<IniSection> sections_;
};

}  // namespace prereq
