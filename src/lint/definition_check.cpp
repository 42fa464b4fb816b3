/*
 * Checks the definition of one listed prerequisite and adds a warning, with its line, for each
 * setting that would not do what its author expects. CheckDefinition looks up the single keys and
 * hands those present to small checks, then runs the checks that need several keys or the parsed
 * record: locations, download, signature and criteria. The helpers share no state but the Findings
 * they add to. They judge the text as written in the section and the values as read into p.record,
 * so both must come from the same configuration.
 */
#include "lint/definition_check.h"

#include "base/registry_text.h"
#include "base/version.h"
#include "config/config_keys.h"
#include "detect/criteria.h"
#include "detect/registry_criteria.h"
#include "download/download_names.h"
#include "lint/lint_input.h"
#include "lint/nearest.h"
#include "lint/search_types.h"
#include "lint/utf8.h"
#include "lint/value_rules.h"
#include "machine/os_names.h"
#include "text/text_format.h"

namespace prereq::lint {
namespace {

void CheckOperator(const IniEntry& entry, Findings& out) {
  CheckNumberText(entry, out);
  // Judged by the number read, not by the text: odd spelling of a 0 or 1 is left to
  // CheckNumberText.
  const int32_t op = DecimalValue(entry.value);
  if (op == 0 || op == 1) return;
  out.Warning(entry.line, "operator",
              "Operator=" + Utf8(entry.value) +
                  ": only 0 (every criterion must hold) and 1 (one is enough) combine criteria; "
                  "with any other value every criterion is searched and the prerequisite is "
                  "never found");
}

void CheckComparison(const IniSection& section, uint32_t k, uint32_t typeLine, Findings& out) {
  // k is the number at the end of the key, counted from 1: SearchType3=9 is compared with
  // RefContent3.
  const Text key = u"RefContent" + UnsignedDecimal(k);
  const IniEntry* entry = IniFile::FindEntry(section, key);
  if (entry == nullptr || entry->value.empty()) {
    // Reported at the line of SearchType, because an absent RefContent has no line of its own.
    out.Warning(typeLine, "ref-content",
                "SearchType" + std::to_string(k) + "=9 compares the value with " + Utf8(key) +
                    ", which is " + (entry == nullptr ? "absent" : "empty") +
                    ": the criterion is never met");
    return;
  }
  const char16_t letter = entry->value[0];
  // The value is not empty here, so cutting off the first character is valid; a single letter
  // leaves an empty operand.
  const TextView operand = TextView(entry->value).substr(1);
  const std::string what = Utf8(key) + "=" + Utf8(entry->value);
  if (kValueOperators.find(letter) == TextView::npos) {
    // Lower-case letters lie 32 above their capitals: "g5" turns into G, which is an operator, and
    // gets the letter-case warning. "z5" turns into Z, which is none, and gets the general one.
    const bool lower = letter >= u'a' && letter <= u'z' &&
                       kValueOperators.find(static_cast<char16_t>(letter - 32)) != TextView::npos;
    out.Warning(entry->line, lower ? "option-case" : "ref-content",
                what + ": " + Quoted(Text(1, letter)) +
                    (lower ? " is not " + Quoted(Text(1, static_cast<char16_t>(letter - 32))) +
                                 ": comparison letters are upper case"
                           : " is no comparison (C, D, E, G, L, M, S, X)") +
                    ", so the criterion is never met");
    return;
  }
  // The other operators take any text. "G12" passes, while "G1.2" is reported for its dot.
  if ((letter == u'G' || letter == u'L') && !AllDigits(operand)) {
    out.Warning(entry->line, "ref-content",
                what + ": G and L compare texts of digits only, and " + Quoted(operand) +
                    " is not one: the criterion is never met");
  }
}

// The key path of a registry criterion must have a backslash after its root to open.
void CheckRegistryPath(const SearchCriterion& criterion, const IniEntry& entry, Findings& out) {
  Text keyPath;
  Text valueName;
  // Only the key path is judged here; the value name plays no part in whether the key opens.
  SplitRegistryCriterion(criterion, &keyPath, &valueName);
  const std::optional<RegistryRoot> root = ParseRegistryRoot(keyPath);
  if (!root) {
    out.Warning(entry.line, "registry-path",
                Utf8(entry.key) + ": the key " + Quoted(keyPath) +
                    " has no backslash after its root (HKLM\\key): it never opens");
    return;
  }
  const TextView rootText = TextView(keyPath).substr(0, keyPath.find(u'\\'));
  // Users is also the answer for a root text that is not known, so the text itself has to be
  // compared. "HKU" passes, while another text that ended up as Users is reported with the place
  // where the key is really looked for.
  if (*root == RegistryRoot::Users && rootText != u"HKU" && rootText != u"HKEY_USERS") {
    out.Warning(entry.line, "registry-path",
                Utf8(entry.key) + ": " + Quoted(rootText) +
                    " is none of the roots HKLM, HKCU, HKCR and HKCC: the key is looked for "
                    "below HKEY_USERS");
  }
}

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, or the same without its braces when `braces` is false.
bool IsGuid(TextView text, bool braces) {
  if (braces) {
    // The size is tested first, so front() and back() are never called on an empty text. 38 is the
    // 36 characters of the GUID and its two braces.
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') return false;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 8+1+4 = 13, 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != u'-' : !IsHexDigit(text[i])) return false;
  }
  return true;
}

// Windows Installer knows products, upgrade codes and components by braced GUIDs only.
void CheckInstallerCode(const SearchCriterion& criterion, const IniEntry& search, Findings& out) {
  if (IsGuid(search.value, true)) return;
  const char* what = criterion.type == SearchProduct       ? "product code"
                     : criterion.type == SearchUpgradeCode ? "upgrade code"
                                                           : "component code";
  std::string message = Utf8(search.key) + "=" + Utf8(search.value) + " is no " + what +
                        ": Windows Installer takes a GUID between braces "
                        "({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}) and finds nothing by any "
                        "other text, so the criterion is never met";
  // A GUID that lacks nothing but its braces gets the remedy added; any other text gets the plain
  // message.
  if (IsGuid(search.value, false)) message += " (put the GUID between braces)";
  out.Warning(search.line, "product-code", std::move(message));
}

void CheckCriteria(const ListedPrerequisite& p, Findings& out) {
  const IniSection& section = *p.section;
  for (size_t i = 0; i < p.record.criteria.size(); ++i) {
    const SearchCriterion& criterion = p.record.criteria[i];
    // The record counts criteria from 0 and the keys from 1: criteria[0] comes from SearchType1
    // and SearchString1.
    const auto k = static_cast<uint32_t>(i + 1);
    // Used without a null test, as is the search string below: each criterion of the record must
    // have both entries in this section, numbered without a gap.
    const IniEntry& type = *IniFile::FindEntry(section, Text(kSearchTypeKey) + UnsignedDecimal(k));
    const IniEntry& search =
        *IniFile::FindEntry(section, Text(kSearchStringKey) + UnsignedDecimal(k));
    CheckNumberText(type, out);
    const std::string what = Utf8(type.key) + "=" + Utf8(type.value);
    // The detection program is tested before the types without a name, and a criterion gets at
    // most one of these three findings about its type.
    if (criterion.type == SearchDetectionProgram) {
      out.Warning(type.line, "search-type-never-met",
                  what +
                      " (detection program) is never met: the chainer carries no package "
                      "files, so there is no program to run");
    } else if (SearchTypeName(criterion.type) == nullptr) {
      out.Warning(type.line, "search-type-always-met",
                  what +
                      " is no search type (0 to 11): the criterion is always met, without "
                      "any search");
    } else if (criterion.type == SearchValueCompared) {
      CheckComparison(section, k, type.line, out);
    }
    // Both bounds are optional, and their text is checked whatever the search type is.
    for (TextView bound : {kVerMinKey, kVerMaxKey}) {
      const IniEntry* entry = IniFile::FindEntry(section, Text(bound) + UnsignedDecimal(k));
      if (entry != nullptr) CheckVersionText(*entry, out);
    }
    // What the search string must look like depends on the type: a registry path, a formatted file
    // path, or a GUID for Windows Installer. Types outside these groups get no check of it.
    if (IsRegistryType(criterion.type)) CheckRegistryPath(criterion, search, out);
    if (criterion.type == SearchFileVersion) CheckFormattedText(search, out);
    if (criterion.type == SearchProduct || criterion.type == SearchUpgradeCode ||
        criterion.type == SearchComponent) {
      CheckInstallerCode(criterion, search, out);
    }
  }
}

// A version list holds the whole-family text of its own family, or names ", "-separated.
void CheckSystemList(const IniEntry& entry, int osKind, Findings& out) {
  const TextView list = entry.value;
  // An empty list and the whole-family text of the list's own family are both complete values, not
  // names to look up.
  if (list.empty() || list == WholeFamilyText(osKind)) return;
  // The own family cannot match in this loop, having returned above, so a match is the text of
  // another one. The kinds must stay consecutive numbers for the loop to reach them all.
  for (int other = kOsKind9x; other <= kOsKindNt64; ++other) {
    if (list != WholeFamilyText(other)) continue;
    out.Warning(entry.line, "os-name",
                Utf8(entry.key) +
                    " holds the text that excludes another family: here it names "
                    "no system and excludes nothing");
    return;
  }
  std::vector<Text> names;
  for (size_t i = 0; i < kOsNameCount; ++i) {
    // Suggestions come from names that can match in this list: those of its own family and those
    // with a negative kind, which belong to no single family.
    if (kOsNames[i].osKind == osKind || kOsNames[i].osKind < 0)
      names.emplace_back(kOsNames[i].name);
  }
  size_t start = 0;
  // The loop ends at the break below. After a separator at the very end, start equals list.size(),
  // where substr still gives an empty name, and empty names are passed over.
  while (start <= list.size()) {
    const size_t separator = list.find(u", ", start);
    const size_t end = separator == TextView::npos ? list.size() : separator;
    const TextView name = list.substr(start, end - start);
    const OsNameRow* row = FindOsName(name);
    if (!name.empty() && row == nullptr) {
      std::string message = Utf8(entry.key) + ": " + Quoted(name) +
                            " is no name the chainer gives a Windows: it never matches";
      const Text near = Nearest(name, names);
      // A similar name is the better hint, so the separator is mentioned only without one. Since
      // the split needs ", ", a list written "A,B" arrives here as one name with a comma in it.
      if (!near.empty()) {
        message += " (did you mean " + Quoted(near) + "?)";
      } else if (name.find(u',') != TextView::npos) {
        message += " (names are separated by a comma and a blank)";
      }
      out.Warning(entry.line, "os-name", std::move(message));
    } else if (row != nullptr && row->osKind >= 0 && row->osKind != osKind) {
      out.Warning(entry.line, "os-name",
                  Utf8(entry.key) + ": " + Quoted(name) +
                      " is a system of another family, whose own list is read there: here it "
                      "never matches");
    }
    if (separator == TextView::npos) break;
    start = separator + 2;
  }
}

void CheckLanguageList(const IniEntry& entry, Findings& out) {
  const TextView list = entry.value;
  size_t start = 0;
  // Here the end of the list stops the loop, so a closing ';' adds no item. In "1033;;1031,7" the
  // first item passes, the empty one is skipped, and "1031,7" is reported with the hint about the
  // separator.
  while (start < list.size()) {
    size_t end = list.find(u';', start);
    if (end == TextView::npos) end = list.size();
    const TextView item = list.substr(start, end - start);
    if (!item.empty() && !AllDigits(item)) {
      const int32_t read = DecimalValue(item);
      out.Warning(entry.line, "language",
                  "LanguageList item " + Quoted(item) + " is not a number: it is read as " +
                      std::to_string(read) +
                      (read == 0 ? ", which names no language" : " and the rest is ignored") +
                      (item.find(u',') != TextView::npos ? " (items are separated by ';')" : ""));
    }
    start = end + 1;
  }
}

// The scheme of a Url in lower case with its "://", or empty when the text before "://" is none.
Text UrlScheme(TextView url) {
  const size_t separator = url.find(u"://");
  if (separator == TextView::npos || separator == 0) return Text();
  Text scheme(url.substr(0, separator + 3));
  for (char16_t& c : scheme) {
    const bool part = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u':' ||
                      c == u'/' || c == u'+' || c == u'-' || c == u'.';
    if (!part) return Text();
    c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return scheme;
}

// The transfer fetches over http, https and ftp; "file://" (as written, in lower case) names a
// local file that is launched without a download.
void CheckUrlScheme(const IniEntry& url, Findings& out) {
  const Text scheme = UrlScheme(url.value);
  const std::string what = "Url=" + Utf8(url.value);
  if (scheme == u"http://" || scheme == u"https://" || scheme == u"ftp://") return;
  if (TextView(url.value).substr(0, 7) == u"file://") return;
  if (scheme.empty()) {
    out.Warning(url.line, "url-scheme",
                what +
                    " has no scheme: the chainer cannot fetch it and the download fails at "
                    "every run (begin it with https://, http:// or ftp://; a file of the "
                    "package is a SetupFile)");
    return;
  }
  // Drops the three characters of "://" so that the message names the bare scheme.
  const std::string name = Utf8(scheme.substr(0, scheme.size() - 3));
  out.Warning(url.line, "url-scheme",
              what + ": the chainer fetches over https, http and ftp only, never over " + name +
                  ": the download fails at every run" +
                  (scheme == u"file://" ? " (a local file is file:// in lower case)" : ""));
}

// Url over plain http or ftp: the file can be changed on the way, so something must check what
// it holds; its size alone does not.
void CheckDownload(const ListedPrerequisite& p, Findings& out) {
  const IniSection& section = *p.section;
  const IniEntry* url = IniFile::FindEntry(section, kUrlKey);
  // A Url in a record of another kind is not what gets launched; CheckLocations reports it as
  // unused.
  if (p.record.kind != PrereqKind::KindUrl || url == nullptr) return;
  // Runs before the returns below, so every Url record has its scheme checked. Its warnings and
  // those below exclude each other: it accepts http and ftp, and the rest of this method deals
  // with nothing else.
  CheckUrlScheme(*url, out);
  const Text scheme = UrlScheme(url->value);
  if (scheme != u"http://" && scheme != u"ftp://") return;
  const std::string over = "Url over " + Utf8(scheme.substr(0, scheme.size() - 3));
  // One of the three is enough, since each depends on what the file holds.
  const bool contentChecked =
      !p.record.md5.empty() || !p.record.sha256.empty() || !p.record.signedBy.empty();
  if (contentChecked) return;
  // An ExactSize of 0 counts as not given and falls through to the warning about a file with no
  // check.
  if (p.record.exactSize != 0) {
    out.Warning(url->line, "size-only-check",
                over +
                    " checked by ExactSize alone: a file of that size is run whatever it "
                    "holds (give it an MD5, a SHA256 or a SignedBy)");
    return;
  }
  out.Warning(url->line, "unchecked-download",
              over +
                  " with neither a digest (MD5, SHA256) nor SignedBy: the chainer runs whatever "
                  "file arrives, unchecked");
}

// The extensions of files that carry an Authenticode signature: programs and libraries, Windows
// Installer files, cabinets and catalogs, and the scripts that Windows signs.
constexpr TextView kSignableExtensions[] = {
    u"exe", u"dll", u"sys", u"ocx",  u"scr",  u"cpl",        u"drv",        u"efi",  u"com",
    u"msi", u"msp", u"msm", u"mst",  u"cab",  u"cat",        u"ps1",        u"psm1", u"psd1",
    u"vbs", u"js",  u"wsf", u"appx", u"msix", u"appxbundle", u"msixbundle",
};

// The extension of the path's last component in lower case, empty for none.
Text Extension(TextView path) {
  // The folders are cut off first, so that a dot in one of them does not count: "C:\v1.2\setup"
  // has no extension, and "C:\v1.2\Setup.EXE" gives "exe". A name that ends in a dot gives an
  // empty text too.
  const size_t slash = path.find_last_of(u"\\/");
  const TextView name = slash == TextView::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot == TextView::npos) return Text();
  Text extension(name.substr(dot + 1));
  for (char16_t& c : extension) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return extension;
}

// SignedBy is checked against the signature of the file that is launched: one that cannot carry
// a signature never passes.
void CheckSignedFile(const ListedPrerequisite& p, Findings& out) {
  const IniEntry* signedBy = IniFile::FindEntry(*p.section, kSignedByKey);
  // An empty SignedBy asks for no signature and has its own warning in CheckSignedBy.
  if (signedBy == nullptr || signedBy->value.empty()) return;
  const PrereqRecord& r = p.record;
  Text file;
  if (r.kind == PrereqKind::KindSetupFile) {
    file = r.location;
  } else if (r.kind == PrereqKind::KindUrl) {
    const Text local = FileUrlPath(r.location);
    // A local file is judged by its own path, a download by the name it is stored under. The
    // folder argument can stay empty, because the path serves only for its extension and the
    // message.
    file = local.empty() ? LocalDownloadPath(u"", r.location, r.folder) : local;
  } else {
    return;
  }
  const Text extension = Extension(file);
  // Without an extension the name says nothing about the file's format, so there is no finding.
  if (extension.empty()) return;
  for (TextView signable : kSignableExtensions) {
    // An exact comparison is enough: Extension returns lower case, and the entries of the table
    // must be lower case as well.
    if (extension == signable) return;
  }
  out.Warning(signedBy->line, "signed-by-file",
              "SignedBy on " + Quoted(file) + ": a ." + Utf8(extension) +
                  " file cannot carry an Authenticode signature, so it never passes and the "
                  "setup is never launched (sign a program that runs it, or check it by SHA256)");
}

// Given but naming nobody (blanks are trimmed away when it is read): nothing is checked at all.
void CheckSignedBy(const IniEntry& entry, Findings& out) {
  if (!entry.value.empty()) return;
  out.Warning(entry.line, "empty-signed-by",
              "SignedBy is empty: the setup is run without any signature check (name its "
              "signers, separated by '|')");
}

// The first present location key decides; the others are never used.
void CheckLocations(const ListedPrerequisite& p, Findings& out) {
  const IniEntry* chosen = nullptr;
  // The order of kLocationKeys decides, not the order in the file, so the key that wins can stand
  // on a later line than the one reported as unused.
  for (TextView key : kLocationKeys) {
    const IniEntry* entry = IniFile::FindEntry(*p.section, key);
    if (entry == nullptr) continue;
    if (chosen == nullptr) {
      chosen = entry;
      // SetupFile is checked as literal text and the other locations as formatted text. An unused
      // location gets neither check, only the warning below.
      if (key == u"SetupFile") {
        CheckLiteralText(*entry, out);
      } else {
        CheckFormattedText(*entry, out);
      }
      continue;
    }
    out.Warning(entry->line, "unused-location",
                Utf8(key) + " is never used: " + Utf8(chosen->key) + " (line " +
                    std::to_string(chosen->line) + ") comes first");
  }
}

}  // namespace

void CheckDefinition(const ListedPrerequisite& p, Findings& out) {
  // The helpers dereference p.section without a test of their own, so a listed prerequisite
  // without a section has to stop here.
  if (p.section == nullptr) return;
  const IniSection& section = *p.section;
  // Runs the check on the key's entry if there is one. An absent key gives no finding, while one
  // present but empty still reaches its check, which CheckSignedBy depends on.
  auto each = [&](TextView key, auto check) {
    if (const IniEntry* entry = IniFile::FindEntry(section, key)) check(*entry);
  };
  each(u"Options", [&](const IniEntry& e) {
    CheckLetterCase(e, kPrerequisiteLetters, out);
    CheckOptionLetters(e, kPrerequisiteLetters, "a prerequisite's", out);
  });
  each(u"Operator", [&](const IniEntry& e) { CheckOperator(e, out); });
  each(u"ExactSize", [&](const IniEntry& e) { CheckNumberText(e, out); });
  // MD5 compares its first 32 characters only; SHA256 must be the digest exactly.
  each(u"MD5", [&](const IniEntry& e) { CheckDigest(e, 32, true, out); });
  each(u"SHA256", [&](const IniEntry& e) { CheckDigest(e, 64, false, out); });
  each(u"SignedBy", [&](const IniEntry& e) { CheckSignedBy(e, out); });
  each(u"LanguageList", [&](const IniEntry& e) { CheckLanguageList(e, out); });
  // Each list is checked against its own family, so a name that is right in one of the three can
  // be reported in another.
  each(u"Win9xVersions", [&](const IniEntry& e) { CheckSystemList(e, kOsKind9x, out); });
  each(u"WinNTVersions", [&](const IniEntry& e) { CheckSystemList(e, kOsKindNt32, out); });
  each(u"WinNT64Versions", [&](const IniEntry& e) { CheckSystemList(e, kOsKindNt64, out); });
  for (TextView key : {u"CommandLine", u"BasicUiCommandLine", u"NoUiCommandLine"}) {
    each(key, [&](const IniEntry& e) { CheckFormattedText(e, out); });
  }
  // From here on a check needs more than one entry, or the record beside the section, and so takes
  // the whole prerequisite.
  CheckLocations(p, out);
  CheckDownload(p, out);
  CheckSignedFile(p, out);
  CheckCriteria(p, out);
}

}  // namespace prereq::lint
