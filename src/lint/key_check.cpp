#include "lint/key_check.h"

#include <set>

#include "config/config_keys.h"
#include "lint/line_check.h"
#include "lint/list_check.h"
#include "lint/nearest.h"
#include "lint/utf8.h"
#include "lint/value_rules.h"
#include "text/text_compare.h"
#include "text/text_format.h"

namespace prereq::lint {
namespace {

std::string Number(uint32_t n) { return std::to_string(n); }

// The keys one kind of section knows: fixed keys and numbered ones (base followed by 1, 2, ...).
struct KnownKeys {
  std::vector<TextView> fixed;
  std::vector<TextView> numbered;

  bool Knows(TextView key) const {
    for (TextView k : fixed) {
      if (key == k) return true;
    }
    uint32_t n = 0;
    for (TextView base : numbered) {
      if (IsNumberedKey(key, base, &n)) return true;
    }
    return false;
  }
};

template <size_t N>
std::vector<TextView> Keys(const TextView (&keys)[N]) {
  return std::vector<TextView>(keys, keys + N);
}

// The digits that end the key, if any.
TextView TrailingDigits(TextView key) {
  size_t start = key.size();
  while (start > 0 && key[start - 1] >= u'0' && key[start - 1] <= u'9') --start;
  return key.substr(start);
}

// Why a key of the known shape base + digits is never read, or empty when it is not of it.
std::string BadNumbering(TextView key, const KnownKeys& known) {
  const TextView digits = TrailingDigits(key);
  const TextView base = key.substr(0, key.size() - digits.size());
  for (TextView numbered : known.numbered) {
    if (base != numbered) continue;
    if (digits.empty()) {
      return Utf8(key) + " without a number is never read: the chainer reads " + Utf8(base) +
             "1, " + Utf8(base) + "2, ...";
    }
    size_t first = 0;
    while (first + 1 < digits.size() && digits[first] == u'0') ++first;
    const TextView canonical = digits.substr(first);
    if (canonical == u"0") {
      return Utf8(key) + " is never read: the chainer numbers from 1";
    }
    return Utf8(key) + " is never read: the chainer writes numbers without leading zeros (" +
           Utf8(base) + Utf8(canonical) + ")";
  }
  return "";
}

std::string UnknownKeyMessage(TextView key, TextView sectionName, const KnownKeys& known) {
  const std::string where = Utf8(key) + " in [" + Utf8(sectionName) + "]";
  std::vector<Text> candidates(known.fixed.begin(), known.fixed.end());
  TextView digits = TrailingDigits(key);
  size_t zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == u'0') ++zeros;
  digits.remove_prefix(zeros);
  for (TextView base : known.numbered) {
    candidates.push_back(Text(base) +
                         (digits.empty() || digits == u"0" ? Text(u"1") : Text(digits)));
  }
  const Text near = Nearest(key, candidates);
  if (near.empty()) return where + " is no key the chainer reads: it is ignored";
  if (EqualIgnoringCase(key, near)) {
    return where + " is never read: keys are case-sensitive and the chainer reads " + Utf8(near);
  }
  return where + " is no key the chainer reads: did you mean " + Utf8(near) + "?";
}

// skip: an entry another finding already explains.
void CheckKeys(const IniSection& section, const KnownKeys& known, const IniEntry* skip,
               Findings& out) {
  for (const IniEntry& entry : section.Entries()) {
    if (&entry == skip || IsCommentKey(entry.key)) continue;
    const IniEntry* first = IniFile::FindEntry(section, entry.key);
    if (first != &entry) {
      out.Warning(entry.line, "duplicate-key",
                  Utf8(entry.key) + " appears again in [" + Utf8(section.Name()) +
                      "]: only the first (line " + Number(first->line) + ") counts");
      continue;
    }
    if (known.Knows(entry.key)) {
      CheckInlineComment(entry, out);
      CheckBuilderConstants(entry, out);
      continue;
    }
    std::string numbering = BadNumbering(entry.key, known);
    out.Warning(entry.line, "unknown-key",
                numbering.empty() ? UnknownKeyMessage(entry.key, section.Name(), known)
                                  : std::move(numbering));
  }
}

// The name without blanks, '_' and '-', in lower case.
Text Folded(TextView name) {
  Text out;
  for (char16_t c : name) {
    if (c == u' ' || c == u'\t' || c == u'_' || c == u'-') continue;
    out += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return out;
}

// A section the chainer never reads whose name comes close to one it reads.
void CheckSectionName(const LintInput& in, const IniSection& section, Findings& out) {
  if (section.Name() == kLaunchConditionsSection) return;
  const TextView fixed[] = {kGeneralOptionsSection, kListSection, kChainerSection};
  Text meant;
  bool sameLetters = false;
  for (TextView name : fixed) {
    if (Folded(section.Name()) == Folded(name)) {
      meant = Text(name);
      sameLetters = true;
    }
  }
  if (meant.empty()) meant = Nearest(section.Name(), std::vector<Text>(fixed, fixed + 3));
  if (meant.empty()) return;
  // Without a list section, the no-list finding names the near one already.
  if (meant == kListSection && in.stop.reason == ListEnd::NoListSection) return;
  const std::string name = "[" + Utf8(section.Name()) + "]";
  out.Warning(section.Line(), "section-name",
              sameLetters
                  ? name +
                        " is never read: section names are exact (case, blanks and '_' "
                        "included) and the chainer reads [" +
                        Utf8(meant) + "]"
                  : name + " is no section the chainer reads: did you mean [" + Utf8(meant) + "]?");
}

}  // namespace

void CheckSectionsAndKeys(const LintInput& in, Findings& out) {
  const KnownKeys general{Keys(kGeneralOptionsKeys), {}};
  const KnownKeys list{{}, {kAppKey}};
  const KnownKeys chainer{Keys(kChainerKeys), {}};
  const KnownKeys prerequisite{Keys(kPrerequisiteKeys), Keys(kCriterionKeys)};

  // The sections the chainer looks up, each with the keys it knows there.
  std::set<Text> definitions;
  for (const ListedPrerequisite& p : in.listed) definitions.insert(p.record.name);
  auto knownFor = [&](TextView name) -> const KnownKeys* {
    if (name == kGeneralOptionsSection) return &general;
    if (name == kListSection) return &list;
    if (name == kChainerSection) return &chainer;
    if (definitions.count(Text(name)) != 0) return &prerequisite;
    return nullptr;
  };
  const IniEntry* typo = MistypedStopKey(in);
  for (const IniSection& section : in.ini.Sections()) {
    const KnownKeys* known = knownFor(section.Name());
    if (known == nullptr) {
      CheckSectionName(in, section, out);
      continue;
    }
    const IniSection* first = in.ini.FindSection(section.Name());
    if (first != &section) {
      out.Warning(section.Line(), "duplicate-section",
                  "[" + Utf8(section.Name()) + "] appears again: only the first (line " +
                      Number(first->Line()) + ") is read, and nothing here is ever found");
      continue;
    }
    CheckKeys(section, *known, typo, out);
  }
}

void CheckCriterionNumbering(const ListedPrerequisite& p, Findings& out) {
  // A definition that does not read is dropped as a whole; the list checks say why.
  if (!p.readable) return;
  const auto read = static_cast<uint32_t>(p.record.criteria.size());
  const Text gap = Text(kSearchTypeKey) + UnsignedDecimal(read + 1);
  for (const IniEntry& entry : p.section->Entries()) {
    if (IniFile::FindEntry(*p.section, entry.key) != &entry) continue;
    for (TextView base : kCriterionKeys) {
      uint32_t k = 0;
      if (!IsNumberedKey(entry.key, base, &k) || k <= read) continue;
      const Text type = Text(kSearchTypeKey) + UnsignedDecimal(k);
      const bool typed = IniFile::FindEntry(*p.section, type) != nullptr;
      out.Warning(entry.line, "criterion-gap",
                  typed ? Utf8(entry.key) + " is never read: the criteria of [" +
                              Utf8(p.section->Name()) + "] end where " + Utf8(gap) + " is missing"
                        : Utf8(entry.key) + " is never read: there is no " + Utf8(type));
      break;
    }
  }
}

}  // namespace prereq::lint
