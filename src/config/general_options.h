// The GeneralOptions record and the chainer's own PREREQ_CHAINER section.
#pragma once

#include <cstdint>

#include "config/ini_file.h"

namespace prereq {

// Mode letters of the GeneralOptions Options value, looked for anywhere in it (case-sensitive).
constexpr char16_t kSilentLetter = u'q';
constexpr char16_t kBasicUiLetter = u'b';

// KeepFiles values: downloaded files stay on disk for "complete" and "prereqs".
constexpr int32_t kKeepFilesNone = 0;
constexpr int32_t kKeepFilesMinimum = 1;
constexpr int32_t kKeepFilesComplete = 2;
constexpr int32_t kKeepFilesPrereqs = 5;

struct GeneralOptions {
  Text options;
  Text downloadFolder;
  Text extractionFolder;  // normalised, with a trailing backslash, when read
  int32_t keepFiles = kKeepFilesNone;
  Text defaultProdCode;
  // Each folder is resolved once; from then on the option holds the resolved path.
  bool downloadFolderResolved = false;
  bool extractionFolderResolved = false;
};

// Separates the files of CleanupFiles.
constexpr char16_t kCleanupFilesSeparator = u'\x0001';

struct ChainerSection {
  bool present = false;
  Text cleanupFiles;
  Text cleanupFolders;
  Text logFile;

  // The log file to write, empty when the run writes no log.
  Text LogPath() const { return present ? logFile : Text(); }
};

void ReadGeneralOptions(const IniFile& ini, GeneralOptions& options);
ChainerSection ReadChainerSection(const IniFile& ini);

bool IsSilentMode(const GeneralOptions& options);
bool IsBasicUiMode(const GeneralOptions& options);
bool KeepsDownloads(const GeneralOptions& options);

// Looks the key up in the section; the text stays as it is when the key is absent.
void ReadText(const IniSection& section, TextView key, Text& text);

}  // namespace prereq
