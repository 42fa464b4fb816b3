/*
 * Copies the GeneralOptions and PREREQ_CHAINER sections of a parsed configuration into plain
 * records and answers questions about the modes they set. Values come from first-match lookups,
 * and a missing section or key leaves the record's default in place. The mode functions look at
 * the record alone, so they answer from the defaults until it has been read.
 */
#include "config/general_options.h"

#include "base/paths.h"
#include "config/config_keys.h"

namespace prereq {
namespace {

// The comparison is exact, so "Complete" with a capital yields kKeepFilesNone.
int32_t KeepFilesCode(TextView value) {
  if (value == u"complete") return kKeepFilesComplete;
  if (value == u"minimum") return kKeepFilesMinimum;
  if (value == u"prereqs") return kKeepFilesPrereqs;
  return kKeepFilesNone;
}

}  // namespace

void ReadText(const IniSection& section, TextView key, Text& text) {
  if (const IniEntry* entry = IniFile::FindEntry(section, key)) text = entry->value;
}

void ReadGeneralOptions(const IniFile& ini, GeneralOptions& options) {
  const IniSection* section = ini.FindSection(kGeneralOptionsSection);
  if (section == nullptr) return;
  ReadText(*section, kOptionsKey, options.options);
  ReadText(*section, kDownloadFolderKey, options.downloadFolder);
  if (const IniEntry* entry = IniFile::FindEntry(*section, kExtractionFolderKey)) {
    // Normalised while its references are still unresolved; ExtractionFolderPath formats the value
    // and normalises it again.
    options.extractionFolder = EnsureTrailingBackslash(NormalizePath(entry->value));
  }
  if (const IniEntry* entry = IniFile::FindEntry(*section, kKeepFilesKey)) {
    options.keepFiles = KeepFilesCode(entry->value);
  }
  ReadText(*section, kDefaultProdCodeKey, options.defaultProdCode);
}

ChainerSection ReadChainerSection(const IniFile& ini) {
  ChainerSection result;
  const IniSection* section = ini.FindSection(kChainerSection);
  if (section == nullptr) return result;
  // A section without entries counts as present too; LogPath returns the log file only when this
  // is set.
  result.present = true;
  ReadText(*section, kCleanupFilesKey, result.cleanupFiles);
  ReadText(*section, kCleanupFoldersKey, result.cleanupFolders);
  ReadText(*section, kLogFileKey, result.logFile);
  return result;
}

bool IsSilentMode(const GeneralOptions& options) {
  return options.options.find(kSilentLetter) != Text::npos;
}

bool IsBasicUiMode(const GeneralOptions& options) {
  return options.options.find(kBasicUiLetter) != Text::npos;
}

bool KeepsDownloads(const GeneralOptions& options) {
  return options.keepFiles == kKeepFilesComplete || options.keepFiles == kKeepFilesPrereqs;
}

}  // namespace prereq
