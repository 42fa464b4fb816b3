// A problem found in a configuration, with the line of the file it comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/ini_file.h"

namespace prereq::lint {

enum class Severity { Warning, Error };

struct Finding {
  Severity severity;
  uint32_t line;        // 0: the file as a whole
  std::string code;     // the kind of problem, one of kFindingKinds
  std::string message;  // UTF-8, for people
  std::string section;  // the section the line belongs to, UTF-8; empty for none
  std::string key;      // the key of the entry on the line, UTF-8; empty when it holds none
};

class Findings {
 public:
  // The chainer will not do what the file seems to ask: prerequisites dropped, nothing read.
  void Error(uint32_t line, const char* code, std::string message) {
    all_.push_back({Severity::Error, line, code, std::move(message), {}, {}});
  }
  // Likely a mistake, or something to check: the chainer reads the file, perhaps not as meant.
  void Warning(uint32_t line, const char* code, std::string message) {
    all_.push_back({Severity::Warning, line, code, std::move(message), {}, {}});
  }
  // By line; findings of one line in the order they were made.
  std::vector<Finding> Sorted() const;

 private:
  std::vector<Finding> all_;
};

// A kind of finding: its stable code, for tools and --ignore, and what it is about.
struct FindingKind {
  const char* code;
  const char* about;
};
extern const std::vector<FindingKind> kFindingKinds;
bool IsFindingCode(const std::string& code);

// The entry written on that line of the section, or null.
const IniEntry* EntryOnLine(const IniSection& section, uint32_t line);
// Gives each finding the section its line lies in and the key of the entry on that line.
void PlaceFindings(const IniFile& ini, std::vector<Finding>& findings);

// "error" or "warning", as both reports write it.
const char* SeverityName(Severity severity);

size_t CountOf(const std::vector<Finding>& findings, Severity severity);

}  // namespace prereq::lint
