#include "lint/value_rules.h"

#include "base/version.h"
#include "lint/nearest.h"
#include "lint/utf8.h"
#include "machine/folder_properties.h"
#include "machine/value_tokens.h"

namespace prereq::lint {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHex(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An optional '-', an optional '+', then digits only: the whole text reads as a number.
bool ReadsWhole(TextView text) {
  size_t i = 0;
  if (i < text.size() && text[i] == u'-') ++i;
  if (i < text.size() && text[i] == u'+') ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

std::vector<Text> FolderPropertyNames() {
  std::vector<Text> names(std::begin(kSpecialFolderNames), std::end(kSpecialFolderNames));
  for (const ShellFolderRow& row : kShellFolderTable) names.emplace_back(row.name);
  return names;
}

}  // namespace

const std::vector<OptionLetter> kPrerequisiteLetters = {{kSkipDetectionLetter, "skip detection"},
                                                        {kUse64BitViewLetter, "64-bit view"},
                                                        {kMandatoryLetter, "mandatory"},
                                                        {kRebootLetter, "reboot after the launch"}};

const char* PrerequisiteLetterMeaning(char16_t letter) {
  for (const OptionLetter& option : kPrerequisiteLetters) {
    if (option.letter == letter) return option.meaning;
  }
  return nullptr;
}

void CheckNumberText(const IniEntry& entry, Findings& out) {
  if (ReadsWhole(entry.value)) return;
  const int32_t read = DecimalValue(entry.value);
  out.Warning(entry.line, "not-a-number",
              Utf8(entry.key) + "=" + Utf8(entry.value) + " is read as " + std::to_string(read) +
                  ": only an optional sign and the digits up to the first other character count");
}

void CheckLetterCase(const IniEntry& entry, const std::vector<OptionLetter>& letters,
                     Findings& out) {
  for (const OptionLetter& option : letters) {
    const auto upper = static_cast<char16_t>(option.letter - u'a' + u'A');
    if (entry.value.find(upper) == Text::npos || entry.value.find(option.letter) != Text::npos) {
      continue;
    }
    out.Warning(entry.line, "option-case",
                Utf8(entry.key) + "=" + Utf8(entry.value) + ": " + Quoted(Text(1, upper)) +
                    " is not " + Quoted(Text(1, option.letter)) + " (" + option.meaning +
                    "): letters are case-sensitive and " + Quoted(Text(1, upper)) +
                    " means nothing");
  }
}

void CheckDigest(const IniEntry& entry, size_t digits, bool restIgnored, Findings& out) {
  const TextView value = entry.value;
  if (value.empty()) return;  // no digest to check against
  size_t hex = 0;
  while (hex < value.size() && IsHex(value[hex])) ++hex;
  const std::string what = Utf8(entry.key) + "=" + Utf8(value);
  if (hex < digits || (!restIgnored && value.size() != digits)) {
    out.Error(entry.line, "digest",
              what + " is not " + std::to_string(digits) +
                  " hexadecimal characters: no downloaded file can match it");
  } else if (value.size() > digits) {
    out.Warning(entry.line, "digest",
                what + " is longer than " + std::to_string(digits) +
                    " hexadecimal characters: only the first " + std::to_string(digits) +
                    " are compared");
  }
}

void CheckFormattedText(const IniEntry& entry, Findings& out) {
  for (const ValuePiece& piece : SplitValue(entry.value)) {
    if (piece.kind == ValuePieceKind::Unclosed && piece.text[0] == u'[') {
      out.Warning(entry.line, "folder-token",
                  Utf8(entry.key) + ": '[' without ']' is no folder property: " +
                      Quoted(piece.text) + " stays in the text as written");
    }
    if (piece.kind != ValuePieceKind::FolderProperty || IsFolderPropertyName(piece.text)) continue;
    std::string message = Utf8(entry.key) + ": [" + Utf8(piece.text) +
                          "] is no folder property the chainer knows: it stays in the text as "
                          "written";
    const Text near = Nearest(piece.text, FolderPropertyNames());
    if (!near.empty()) message += " (did you mean [" + Utf8(near) + "]?)";
    out.Warning(entry.line, "folder-token", std::move(message));
  }
}

void CheckLiteralText(const IniEntry& entry, Findings& out) {
  for (const ValuePiece& piece : SplitValue(entry.value)) {
    const char* open = piece.kind == ValuePieceKind::FolderProperty        ? "["
                       : piece.kind == ValuePieceKind::EnvironmentVariable ? "%"
                       : piece.kind == ValuePieceKind::RegistryReference   ? "!"
                                                                           : nullptr;
    if (open == nullptr) continue;
    const char* close = open[0] == '[' ? "]" : open;
    out.Warning(entry.line, "literal-token",
                Utf8(entry.key) + " is taken as written: " + open + Utf8(piece.text) + close +
                    " is not resolved in it");
  }
}

}  // namespace prereq::lint
