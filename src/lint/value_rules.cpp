/*
 * Checks single INI values and adds a warning or error to Findings where the chainer would read a
 * value differently from how it looks. The Check functions are independent of each other and keep
 * no state; each takes one entry and reports at its line. What the chainer makes of a value comes
 * from shared helpers such as DecimalValue, SplitValue and ParseVersion, while the character tests
 * and the tables of builder constants are local. The option letter checks take their table as a
 * parameter, so one piece of code serves both prerequisite and general Options.
 */
#include "lint/value_rules.h"

#include "base/version.h"
#include "config/general_options.h"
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
  // Empty text, or signs with no digit after them, is no number, so CheckNumberText warns about an
  // empty value too.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

bool IsNameChar(char16_t c) {
  return IsDigit(c) || c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Folds ASCII letters only, which is enough for the names in the tables below.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameIgnoringCase(TextView a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (Lower(a[i]) != Lower(static_cast<char16_t>(b[i]))) return false;
  }
  // Both texts must end together; otherwise a name that merely begins like a table entry would
  // match it.
  return i == a.size() && b[i] == 0;
}

// Inno Setup's constants between braces (also "{code:...}" and the like, by the text before ':').
constexpr const char* kInnoConstants[] = {
    "app",          "tmp",           "src",         "sd",         "win",
    "sys",          "sysnative",     "syswow64",    "pf",         "pf32",
    "pf64",         "commonpf",      "commonpf32",  "commonpf64", "autopf",
    "cf",           "cf32",          "cf64",        "commoncf",   "userappdata",
    "localappdata", "commonappdata", "autoappdata", "userdocs",   "commondocs",
    "userdesktop",  "commondesktop", "group",       "groupname",  "srcexe",
    "uninstallexe", "cmd",           "log",         "language",   "code",
    "param",        "reg",           "ini",         "cm",         "drive",
    "computername", "username",
};
// NSIS's variables, after '$'.
constexpr const char* kNsisVariables[] = {
    "PLUGINSDIR",  "INSTDIR",  "OUTDIR",       "EXEDIR",       "EXEPATH",        "EXEFILE",
    "TEMP",        "WINDIR",   "SYSDIR",       "PROGRAMFILES", "PROGRAMFILES32", "PROGRAMFILES64",
    "COMMONFILES", "APPDATA",  "LOCALAPPDATA", "DESKTOP",      "DOCUMENTS",      "SMPROGRAMS",
    "CMDLINE",     "LANGUAGE", "HWNDPARENT",
};

template <size_t N>
bool InTable(TextView name, const char* const (&table)[N]) {
  for (const char* known : table) {
    if (SameIgnoringCase(name, known)) return true;
  }
  return false;
}

// The first builder constant in the text at or after `from`: its position and length.
bool FindBuilderConstant(TextView text, size_t from, size_t* at, size_t* length,
                         const char** builder) {
  // Stops one short of the end, so text[i + 1] can be read below; a lone '{' or '$' as the last
  // character is no constant. The builder name may be set on the way to a failed match, so it
  // counts only when the result is true.
  for (size_t i = from; i + 1 < text.size(); ++i) {
    if (text[i] == u'{') {
      *builder = "Inno Setup";
      // A doubled brace is Inno Setup's escape for a literal '{', so it is reported by itself,
      // without looking for a closing brace.
      if (text[i + 1] == u'{') {
        *at = i;
        *length = 2;
        return true;
      }
      const size_t close = text.find(u'}', i);
      // Goes on instead of giving up, since an NSIS variable may still follow an unclosed brace.
      if (close == TextView::npos) continue;
      TextView name = text.substr(i + 1, close - i - 1);
      const size_t colon = name.find(u':');
      if (colon != TextView::npos) name = name.substr(0, colon);
      // "{code:GetDir}" is looked up as "code", and a leading '%' marks an environment variable
      // constant. When the name is unknown the scan resumes at the next character, so in
      // "{x{tmp}}" the inner {tmp} is still found.
      if (!name.empty() && (name[0] == u'%' || InTable(name, kInnoConstants))) {
        *at = i;
        *length = close - i + 1;
        return true;
      }
    } else if (text[i] == u'$') {
      *builder = "NSIS";
      size_t end = i + 1;
      // Any "${" counts, whatever name follows, and only these two characters are reported.
      if (text[end] == u'{') {
        *at = i;
        *length = 2;
        return true;
      }
      while (end < text.size() && IsNameChar(text[end])) ++end;
      // The longest run of name characters must match as a whole: "$TEMP\x" gives TEMP with length
      // 5, while "$TEMPX" is left alone.
      if (InTable(text.substr(i + 1, end - i - 1), kNsisVariables)) {
        *at = i;
        *length = end - i;
        return true;
      }
    }
  }
  return false;
}

// Gathers the candidates for the "did you mean" hint from both folder tables.
std::vector<Text> FolderPropertyNames() {
  std::vector<Text> names(std::begin(kSpecialFolderNames), std::end(kSpecialFolderNames));
  for (const ShellFolderRow& row : kShellFolderTable) names.emplace_back(row.name);
  return names;
}

}  // namespace

// The letters in both tables must be lower case, because the checks derive the upper-case form by
// arithmetic. The vectors are filled during static initialisation, so initialisers in other source
// files must not rely on them.
const std::vector<OptionLetter> kPrerequisiteLetters = {{kSkipDetectionLetter, "skip detection"},
                                                        {kUse64BitViewLetter, "64-bit view"},
                                                        {kMandatoryLetter, "mandatory"},
                                                        {kRebootLetter, "reboot after the launch"}};

const std::vector<OptionLetter> kGeneralLetters = {{kSilentLetter, "silent"},
                                                   {kBasicUiLetter, "basic UI"}};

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

// A letter is reported only if its upper-case form is present and its lower-case form is absent.
// For a letter 'r', "R" gets a warning but "Rr" does not, since the option is on anyway. Each
// letter of the table can give its own warning.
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

// Sorts the distinct letters of the value into those that count and those that mean nothing, then
// reports both in one warning. With a table of 'm' and 'r', "merry" yields m, e, r and y: 'm' and
// 'r' count, 'e' and 'y' mean nothing.
void CheckOptionLetters(const IniEntry& entry, const std::vector<OptionLetter>& letters,
                        const char* where, Findings& out) {
  auto known = [&](char16_t c) -> const OptionLetter* {
    for (const OptionLetter& option : letters) {
      if (option.letter == c) return &option;
    }
    return nullptr;
  };
  std::string counted;
  std::string meaningless;
  std::string all;
  size_t unknown = 0;
  size_t counts = 0;
  Text seen;
  for (const char16_t c : entry.value) {
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Digits, blanks and punctuation are passed over, and a repeated letter is listed once. Upper
    // and lower case are separate letters here.
    if (!letter || seen.find(c) != Text::npos) continue;
    seen += c;
    if (const OptionLetter* option = known(c)) {
      counted += (counts++ == 0 ? "" : ", ") + Quoted(Text(1, c)) + " (" + option->meaning + ")";
    } else if (!(c >= u'A' && c <= u'Z' && known(static_cast<char16_t>(c - u'A' + u'a')))) {
      // The upper-case form of a known letter enters neither list, as CheckLetterCase reports it;
      // it still adds to the size of seen.
      meaningless += (unknown++ == 0 ? "" : ", ") + Quoted(Text(1, c));
    }
  }
  // Nothing is reported when each letter is known or is the upper-case form of a known one.
  if (unknown == 0) return;
  for (const OptionLetter& option : letters) {
    all += (all.empty() ? "" : ", ") + std::string(1, static_cast<char>(option.letter));
  }
  const std::string what = Utf8(entry.key) + "=" + Utf8(entry.value);
  const std::string nothing = meaningless + (unknown == 1 ? " means" : " mean") + " nothing in " +
                              where + " Options, whose letters are " + all;
  // One or two distinct letters look like a mistyped flag and get the short message; from three on
  // the value may be meant as a word, so the message explains how it is read.
  if (seen.size() < 3) {
    out.Warning(entry.line, "option-letter", what + ": " + nothing);
    return;
  }
  out.Warning(entry.line, "option-letter",
              what + " is read letter by letter, not as a word: " +
                  (counted.empty() ? "no letter of it counts"
                                   : "only " + counted + (counts == 1 ? " counts" : " count")) +
                  "; " + nothing);
}

// Counts the leading hexadecimal characters and compares that with the wanted number. For 32
// digits, a value of 32 followed by " x" is an error if the rest counts, but only a warning with
// restIgnored. Fewer than 32 is an error either way.
void CheckDigest(const IniEntry& entry, size_t digits, bool restIgnored, Findings& out) {
  const TextView value = entry.value;
  if (value.empty()) return;  // no digest to check against
  size_t hex = 0;
  while (hex < value.size() && IsHex(value[hex])) ++hex;
  const std::string what = Utf8(entry.key) + "=" + Utf8(value);
  // Past this test the value has at least the wanted digits, and it can be longer only with
  // restIgnored, which is why the warning below need not test that flag.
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
    // The text of an unclosed piece includes its opening character, which tells '[' from the other
    // openers. Those are not reported here.
    if (piece.kind == ValuePieceKind::Unclosed && piece.text[0] == u'[') {
      out.Warning(entry.line, "folder-token",
                  Utf8(entry.key) + ": '[' without ']' is no folder property: " +
                      Quoted(piece.text) + " stays in the text as written");
    }
    // Unclosed pieces leave here as well, so a piece gives at most one warning.
    if (piece.kind != ValuePieceKind::FolderProperty || IsFolderPropertyName(piece.text)) continue;
    std::string message = Utf8(entry.key) + ": [" + Utf8(piece.text) +
                          "] is no folder property the chainer knows: it stays in the text as "
                          "written";
    // An empty result means that no known name is close enough, and the hint is left out.
    const Text near = Nearest(piece.text, FolderPropertyNames());
    if (!near.empty()) message += " (did you mean [" + Utf8(near) + "]?)";
    out.Warning(entry.line, "folder-token", std::move(message));
  }
}

void CheckLiteralText(const IniEntry& entry, Findings& out) {
  for (const ValuePiece& piece : SplitValue(entry.value)) {
    // Picks the opening mark of each kind of reference; null stands for any other piece, which is
    // the same whether resolved or not. The piece's text comes without its marks, so the message
    // puts them back: TEMP is shown as %TEMP%.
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

void CheckInlineComment(const IniEntry& entry, Findings& out) {
  const TextView value = entry.value;
  // Starts at 1 because a blank must come before the mark, and ends before the last character
  // because something must follow it. "5 ; seconds" is reported from the ';' on, while "a;b" and
  // an address with '#' inside are left alone.
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    if ((value[i] != u';' && value[i] != u'#') || (value[i - 1] != u' ' && value[i - 1] != u'\t'))
      continue;
    out.Warning(entry.line, "inline-comment",
                Utf8(entry.key) + ": the format has no comments: " + Quoted(value.substr(i)) +
                    " is part of the value");
    // One warning is enough, as it already quotes everything to the end of the value.
    return;
  }
}

void CheckBuilderConstants(const IniEntry& entry, Findings& out) {
  size_t from = 0;
  size_t at = 0;
  size_t length = 0;
  const char* builder = nullptr;
  while (FindBuilderConstant(entry.value, from, &at, &length, &builder)) {
    out.Warning(entry.line, "builder-constant",
                Utf8(entry.key) + ": " + Quoted(TextView(entry.value).substr(at, length)) + " is " +
                    builder +
                    "'s, not the chainer's: it reaches the chainer unresolved (the main setup "
                    "must write the value it stands for)");
    // Goes on behind the constant just reported, so each gets its own warning and the loop must
    // end. In "{app}\{tmp}" the first is at 0 with length 5, and the search from 5 finds the
    // second at 6.
    from = at + length;
  }
}

void CheckVersionText(const IniEntry& entry, Findings& out) {
  if (entry.value.empty()) return;  // no bound, as meant
  // Looks at the start of the key only, so a key with something after VerMin is a lower bound too;
  // any other key is taken as the upper one.
  const char* bound = entry.key.rfind(u"VerMin", 0) == 0 ? "lower" : "upper";
  bool ok = true;
  const VersionValue v = ParseVersion(entry.value, &ok);
  if (!ok) {
    out.Warning(entry.line, "not-a-version",
                Utf8(entry.key) + "=" + Utf8(entry.value) +
                    " is no version: the criterion has no " + bound + " bound");
    return;
  }
  // Digits and dots from the first digit on read as written; anything else is skipped.
  size_t first = 0;
  while (!IsDigit(entry.value[first])) ++first;
  // The scan for the first digit above has no end test and relies on ok meaning that the value
  // holds one. Text before that digit is accepted, so "v1.2" passes, while "1.2 beta 3" is
  // reported at its first blank, once for the whole value.
  for (size_t i = first; i < entry.value.size(); ++i) {
    if (IsDigit(entry.value[i]) || entry.value[i] == u'.') continue;
    out.Warning(entry.line, "not-a-version",
                Utf8(entry.key) + "=" + Utf8(entry.value) + " is read as the version " +
                    Utf8(FormatVersion(v)) + " (" + bound +
                    " bound): every run of digits counts, whatever stands between them");
    return;
  }
}

}  // namespace prereq::lint
