// The GeneralOptions record and the chainer's own PREREQ_CHAINER section.
#pragma once

#include "config/ini_file.h"

namespace prereq {

// Mode letters of the GeneralOptions Options value, looked for anywhere in it (case-sensitive).
constexpr char16_t kSilentLetter = u'q';
constexpr char16_t kBasicUiLetter = u'b';

struct GeneralOptions {
  Text options;
};

struct ChainerSection {
  bool present = false;
  Text cleanupFiles;
  Text cleanupFolders;
  Text logFile;
};

void ReadGeneralOptions(const IniFile& ini, GeneralOptions& options);
ChainerSection ReadChainerSection(const IniFile& ini);

bool IsSilentMode(const GeneralOptions& options);
bool IsBasicUiMode(const GeneralOptions& options);

// Looks the key up in the section; the text stays as it is when the key is absent.
void ReadText(const IniSection& section, TextView key, Text& text);

}  // namespace prereq
