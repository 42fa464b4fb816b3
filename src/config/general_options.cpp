#include "config/general_options.h"

namespace prereq {

void ReadText(const IniSection& section, TextView key, Text& text) {
  if (const IniEntry* entry = IniFile::FindEntry(section, key)) text = entry->value;
}

void ReadGeneralOptions(const IniFile& ini, GeneralOptions& options) {
  const IniSection* section = ini.FindSection(u"GeneralOptions");
  if (section == nullptr) return;
  ReadText(*section, u"Options", options.options);
}

ChainerSection ReadChainerSection(const IniFile& ini) {
  ChainerSection result;
  const IniSection* section = ini.FindSection(u"PREREQ_CHAINER");
  if (section == nullptr) return result;
  result.present = true;
  ReadText(*section, u"CleanupFiles", result.cleanupFiles);
  ReadText(*section, u"CleanupFolders", result.cleanupFolders);
  ReadText(*section, u"LogFile", result.logFile);
  return result;
}

bool IsSilentMode(const GeneralOptions& options) {
  return options.options.find(kSilentLetter) != Text::npos;
}

bool IsBasicUiMode(const GeneralOptions& options) {
  return options.options.find(kBasicUiLetter) != Text::npos;
}

}  // namespace prereq
