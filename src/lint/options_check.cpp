/*
 * Adds findings on single values in two sections of the parsed ini file. Each of the two entry
 * points looks up its own section, returns without a finding when it is absent, and hands the
 * entries that exist to a helper here or to the shared value rules. They have no state in common
 * but the Findings they append to.
 */
#include "lint/options_check.h"

#include "config/config_keys.h"
#include "lint/nearest.h"
#include "lint/utf8.h"
#include "lint/value_rules.h"

namespace prereq::lint {
namespace {

// The match is exact, so a known word in the wrong case is reported too, and Nearest then offers
// its listed spelling. "prereq" is one edit from "prereqs", within the two allowed for six
// letters.
void CheckKeepFiles(const IniEntry& entry, Findings& out) {
  std::vector<Text> words;
  for (TextView word : kKeepFilesWords) {
    if (entry.value == word) return;
    words.emplace_back(word);
  }
  std::string message = "KeepFiles=" + Utf8(entry.value) +
                        " is none of complete, minimum and prereqs: it reads as 0 and the "
                        "downloaded files are deleted at the end";
  const Text near = Nearest(entry.value, words);
  if (!near.empty()) message += " (did you mean " + Utf8(near) + "?)";
  out.Warning(entry.line, "keep-files", std::move(message));
}

// A plain file name gives false; that is how a comma inside a name is told from one used as a
// separator.
bool StartsPath(TextView text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  text.remove_prefix(i);
  if (text.size() >= 2 && text[1] == u':') return true;
  return !text.empty() && (text[0] == u'\\' || text[0] == u'%' || text[0] == u'[');
}

// What CleanupFiles deletes: the files between U+0001 separators, inside CleanupFolders only.
void CheckCleanupFiles(const IniSection& section, Findings& out) {
  const IniEntry* files = IniFile::FindEntry(section, kCleanupFilesKey);
  if (files == nullptr || files->value.empty()) return;
  const IniEntry* folder = IniFile::FindEntry(section, kCleanupFoldersKey);
  // No return here: the separators are still checked below.
  if (folder == nullptr || folder->value.empty()) {
    out.Warning(files->line, "cleanup-files",
                "CleanupFiles without CleanupFolders deletes nothing: the chainer deletes a "
                "listed file only when it lies inside the CleanupFolders folder");
  }
  const TextView value = files->value;
  for (size_t i = 0; i < value.size(); ++i) {
    // In "C:\a.txt;C:\b.txt" a path follows the semicolon, so it is reported; in "C:\a,b.txt" only
    // "b.txt" follows, so the comma passes as part of a name.
    if ((value[i] != u';' && value[i] != u',') || !StartsPath(value.substr(i + 1))) continue;
    out.Warning(files->line, "cleanup-files",
                std::string("CleanupFiles separates its files with the character U+0001, not '") +
                    static_cast<char>(value[i]) +
                    "': the text around it is read as one path, which names no file");
    return;
  }
}

}  // namespace

void CheckGeneralOptions(const IniFile& ini, Findings& out) {
  const IniSection* section = ini.FindSection(kGeneralOptionsSection);
  if (section == nullptr) return;
  if (const IniEntry* options = IniFile::FindEntry(*section, u"Options")) {
    CheckLetterCase(*options, kGeneralLetters, out);
    CheckOptionLetters(*options, kGeneralLetters, "the general", out);
  }
  if (const IniEntry* keep = IniFile::FindEntry(*section, u"KeepFiles")) CheckKeepFiles(*keep, out);
  for (TextView key : {u"DownloadFolder", u"ExtractionFolder"}) {
    if (const IniEntry* folder = IniFile::FindEntry(*section, key)) {
      CheckFormattedText(*folder, out);
    }
  }
}

void CheckChainerSection(const IniFile& ini, Findings& out) {
  const IniSection* section = ini.FindSection(kChainerSection);
  if (section == nullptr) return;
  for (TextView key : kChainerKeys) {
    if (const IniEntry* entry = IniFile::FindEntry(*section, key)) CheckLiteralText(*entry, out);
  }
  CheckCleanupFiles(*section, out);
}

}  // namespace prereq::lint
