#include "lint/finding.h"

#include <algorithm>

#include "lint/utf8.h"

namespace prereq::lint {

const std::vector<FindingKind> kFindingKinds = {
    // The file and its lines
    {"unreadable", "the file cannot be read"},
    {"encoding", "not UTF-16LE, empty, or half a character at the end"},
    {"utf-8", "a UTF-8 source (--input utf-8, --convert) that is not UTF-8"},
    {"byte-order-mark", "no FF FE at the start: the first character is lost"},
    {"line-end", "a CR or LF without its pair: two lines read as one"},
    {"comment-line", "a line starting with ';' or '#': the format has no comments"},
    // The list
    {"no-list", "no [PREREQUISITES] section"},
    {"app-gap", "a gap in App1, App2, ...: every later prerequisite is never read"},
    {"no-section", "an App names no section: the list ends there"},
    {"no-location", "none of SetupFile, OpenSite, Url: the list ends there"},
    {"no-search-string", "SearchTypeN without SearchStringN: the list ends there"},
    {"listed-twice", "the same name listed again"},
    {"parent-missing", "ParentPrereq names no prerequisite of the list"},
    {"parent-cycle", "ParentPrereq references that go round"},
    // Sections and keys
    {"unknown-key", "a key the chainer never reads (often a typo)"},
    {"duplicate-key", "a key again in its section: only the first counts"},
    {"duplicate-section", "a section again: only the first is read"},
    {"section-name", "a section name near one the chainer reads: never read"},
    {"criterion-gap", "criterion keys after a gap in the numbering"},
    // Values
    {"option-case", "an option or comparison letter in the wrong case"},
    {"option-letter", "an Options letter that means nothing there, or a word read by letters"},
    {"keep-files", "a KeepFiles word the chainer does not know"},
    {"not-a-number", "a number that does not read as written"},
    {"not-a-version", "a VerMinN or VerMaxN that is not a version"},
    {"operator", "an Operator other than 0 and 1"},
    {"search-type-always-met", "a SearchType that is none: always met"},
    {"search-type-never-met", "a detection program: never met"},
    {"ref-content", "a RefContentN comparison that is never met"},
    {"registry-path", "a registry path that never opens as meant"},
    {"product-code", "a product, upgrade or component code that is no braced GUID"},
    {"os-name", "a system name that never matches"},
    {"language", "a LanguageList item that is not a number"},
    {"digest", "an MD5 or SHA256 of the wrong length"},
    {"folder-token", "a bracketed name that is no folder property"},
    {"literal-token", "a reference in a value taken as written"},
    {"builder-constant", "an installer builder's constant left unresolved"},
    {"inline-comment", "'; ...' or '# ...' after a value: part of the value"},
    {"unused-location", "a location key after the one that decides"},
    {"url-scheme", "a Url without a scheme, or with one the chainer cannot fetch"},
    {"signed-by-file", "SignedBy on a file that cannot carry a signature: never passes"},
    {"cleanup-files", "CleanupFiles that delete nothing as written"},
    // What the run does
    {"detection-only", "neither q nor b: the run only searches, installs nothing, ends with 0"},
    {"open-site-silent", "an OpenSite page opened in a silent, unattended run"},
    {"no-criteria", "no search criterion: never installed (or always)"},
    {"interactive-setup", "no command line for the mode: the setup runs interactively"},
    {"setup-in-temp", "a relative SetupFile looked for in the temporary folder"},
    {"unchecked-download", "an http or ftp download nothing checks"},
    {"size-only-check", "an http or ftp download checked by its size alone"},
    {"empty-signed-by", "a SignedBy that names no signer: nothing is checked"},
    {"reboot-before-downloads", "a restart that deletes later downloads"},
    {"download-collision", "two downloads that land on one file"},
};

bool IsFindingCode(const std::string& code) {
  return std::any_of(kFindingKinds.begin(), kFindingKinds.end(),
                     [&](const FindingKind& kind) { return code == kind.code; });
}

std::vector<Finding> Findings::Sorted() const {
  std::vector<Finding> sorted = all_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return sorted;
}

const IniEntry* EntryOnLine(const IniSection& section, uint32_t line) {
  for (const IniEntry& entry : section.Entries()) {
    if (entry.line == line) return &entry;
  }
  return nullptr;
}

void PlaceFindings(const IniFile& ini, std::vector<Finding>& findings) {
  const std::vector<IniSection>& sections = ini.Sections();
  for (Finding& f : findings) {
    if (f.line == 0) continue;
    // Sections are in file order: the last one that starts at or before the line holds it.
    const auto after = std::upper_bound(
        sections.begin(), sections.end(), f.line,
        [](uint32_t line, const IniSection& section) { return line < section.Line(); });
    if (after == sections.begin()) continue;
    const IniSection& section = *(after - 1);
    f.section = Utf8(section.Name());
    if (const IniEntry* entry = EntryOnLine(section, f.line)) f.key = Utf8(entry->key);
  }
}

const char* SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

size_t CountOf(const std::vector<Finding>& findings, Severity severity) {
  return static_cast<size_t>(std::count_if(
      findings.begin(), findings.end(), [&](const Finding& f) { return f.severity == severity; }));
}

}  // namespace prereq::lint
