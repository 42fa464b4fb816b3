// Small rules about values that several checks share: numbers as the chainer reads them,
// hexadecimal digests, option letters in the wrong case, references that stay unresolved.
#pragma once

#include <string>

#include "config/ini_file.h"
#include "config/prereq_list.h"
#include "lint/finding.h"

namespace prereq::lint {

// Checks a number value: a warning when its text does not read as it is written.
void CheckNumberText(const IniEntry& entry, Findings& out);

// One flag letter and what it does, for the letters of an Options value.
struct OptionLetter {
  char16_t letter;
  const char* meaning;
};
// The letters of a prerequisite's Options, in the order their case is checked.
extern const std::vector<OptionLetter> kPrerequisiteLetters;
// The letters of the general Options.
extern const std::vector<OptionLetter> kGeneralLetters;
// What a letter of kPrerequisiteLetters does; null for any other letter.
const char* PrerequisiteLetterMeaning(char16_t letter);
// Warns for each upper-case form of a letter that the value lacks in lower case.
void CheckLetterCase(const IniEntry& entry, const std::vector<OptionLetter>& letters,
                     Findings& out);

// Warns once for the letters of an Options value that mean nothing there (other than the
// upper-case forms CheckLetterCase explains), and says what a word written there is read as.
// where: "a prerequisite's" or "the general".
void CheckOptionLetters(const IniEntry& entry, const std::vector<OptionLetter>& letters,
                        const char* where, Findings& out);

// A digest value: `digits` hexadecimal characters, or an error. With restIgnored, characters
// after those are not compared (a warning); otherwise they make it match nothing.
void CheckDigest(const IniEntry& entry, size_t digits, bool restIgnored, Findings& out);

// A text that is formatted before use: bracketed names that are no folder property stay in it.
void CheckFormattedText(const IniEntry& entry, Findings& out);
// A text taken as written: any reference in it stays as it is.
void CheckLiteralText(const IniEntry& entry, Findings& out);

// A value with "; ..." or "# ..." after its text, which other INI dialects read as a comment.
void CheckInlineComment(const IniEntry& entry, Findings& out);
// Constants of installer builders ({tmp}, {app}, {{, $PLUGINSDIR, ...) that a main setup left
// unresolved in a value.
void CheckBuilderConstants(const IniEntry& entry, Findings& out);
// A criterion's VerMin or VerMax: a text without digits is no bound at all, and text between
// the digits is skipped.
void CheckVersionText(const IniEntry& entry, Findings& out);

}  // namespace prereq::lint
