#include "lint/options_check.h"

#include "config/config_keys.h"
#include "lint/nearest.h"
#include "lint/utf8.h"
#include "lint/value_rules.h"

namespace prereq::lint {
namespace {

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

}  // namespace

void CheckGeneralOptions(const IniFile& ini, Findings& out) {
  const IniSection* section = ini.FindSection(kGeneralOptionsSection);
  if (section == nullptr) return;
  if (const IniEntry* options = IniFile::FindEntry(*section, u"Options")) {
    CheckLetterCase(*options, {{u'q', "silent"}, {u'b', "basic UI"}}, out);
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
}

}  // namespace prereq::lint
