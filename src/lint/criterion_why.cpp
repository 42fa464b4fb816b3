/*
 * Explains an unmet criterion, partly from what the search found and partly by looking at the
 * registry again. WhyNotMet chooses by search type. For registry types WhyRegistry opens the key
 * in the view the caller names and stops at the first obstacle: no key, no value, data that is not
 * text, then the version bounds. Files and products are judged from result.found alone, without
 * another search.
 */
#include "lint/criterion_why.h"

#include "base/version.h"
#include "detect/registry_criteria.h"
#include "lint/utf8.h"

namespace prereq::lint {
namespace {

const char* TypeName(uint32_t type) {
  switch (type) {
    case win::kRegSz:
      return "REG_SZ";
    case win::kRegExpandSz:
      return "REG_EXPAND_SZ";
    case win::kRegBinary:
      return "REG_BINARY";
    case win::kRegDword:
      return "REG_DWORD";
    case win::kRegMultiSz:
      return "REG_MULTI_SZ";
    case 11:
      return "REG_QWORD";
    default:
      return "another type";
  }
}

bool IsText(uint32_t type) {
  return type == win::kRegSz || type == win::kRegExpandSz || type == win::kRegMultiSz;
}

// What the texts found say against the bounds: too low, too high, or no version at all.
std::string AgainstBounds(const SearchCriterion& c, const std::vector<Text>& found,
                          const char* what) {
  if (found.empty()) return "";
  // Both bounds are inclusive, since a version equal to one compares as 0, and an unset bound is
  // skipped. With VerMin 2.0 and no VerMax, 1.9 is too low while 2.0 and 9.0 raise nothing.
  const VersionValue min = ParseVersion(c.verMin);
  const VersionValue max = ParseVersion(c.verMax);
  std::string out;
  for (const Text& text : found) {
    bool ok = true;
    const VersionValue v = ParseVersion(text, &ok);
    std::string why;
    // A version of zero counts as none, even when the text parsed without an error.
    if (!ok || IsZeroVersion(v)) {
      why = "is no version";
    } else if (!IsUnsetBound(min) && CompareVersions(v, min) < 0) {
      why = "is lower than VerMin " + Utf8(c.verMin);
    } else if (!IsUnsetBound(max) && CompareVersions(v, max) > 0) {
      why = "is higher than VerMax " + Utf8(c.verMax);
    } else {
      continue;
    }
    // The introduction is written once, before the first text reported; later texts follow after
    // "; ". A text within the bounds adds nothing, so the result can stay empty.
    out += (out.empty() ? std::string(what) + " " : "; ") + Quoted(text) + " " + why;
  }
  return out;
}

// A value of that name beside the key searched as subkeys: perhaps type 2 was meant.
std::string ValueInstead(Registry& registry, OsFacts& facts, TextView searchString, bool view64) {
  // Reads the same search string the other way, as a key path with a value name at its end.
  // Without such a key and value there is no hint.
  Text parent;
  Text name;
  SplitValuePath(searchString, &parent, &name);
  auto key = OpenRegistryKey(registry, facts, parent, view64);
  if (key == nullptr || !ValueExists(*key, name)) return "";
  return "; " + Utf8(parent) + " holds a value " + Quoted(name) +
         ": was SearchType 2 (the data of a registry value) meant?";
}

std::string WhyRegistry(Registry& registry, OsFacts& facts, const SearchCriterion& c,
                        const CriterionResult& result, bool view64) {
  if (c.type == SearchSubkeys || c.type == SearchKeyExists || c.type == SearchKeyAbsent) {
    // This criterion fails just when the key exists, so the answer needs no look at the registry.
    if (c.type == SearchKeyAbsent) return "the key " + Utf8(c.searchString) + " is there";
    auto key = OpenRegistryKey(registry, facts, c.searchString, view64);
    std::string why;
    if (key == nullptr) {
      why = "the key " + Utf8(c.searchString) + " is absent";
    } else if (c.type == SearchSubkeys) {
      why = result.found.empty() ? "the key has no subkeys"
                                 : AgainstBounds(c, result.found, "of its subkeys,");
    }
    // Asked for subkey searches even when the key is absent: a path that really names a value
    // opens no key, which is the case the hint is for.
    if (c.type == SearchSubkeys) why += ValueInstead(registry, facts, c.searchString, view64);
    return why;
  }
  Text keyPath;
  Text name;
  SplitValuePath(c.searchString, &keyPath, &name);
  auto key = OpenRegistryKey(registry, facts, keyPath, view64);
  if (key == nullptr) return "the key " + Utf8(keyPath) + " is absent";
  uint32_t type = 0;
  uint32_t size = 0;
  // No data buffer is passed, because the presence and the type of the value are all that is
  // needed here.
  const bool there = key->QueryValue(name, &type, nullptr, &size) == 0;
  // Has to come before the next test: for this type a missing value is what the criterion wants,
  // not the reason it fails.
  if (c.type == SearchValueAbsent) return there ? "the value " + Quoted(name) + " is there" : "";
  if (!there) return "the key is there, but not its value " + Quoted(name);
  if (!IsText(type)) {
    return "the value " + Quoted(name) + " is of type " + TypeName(type) +
           ", not text (REG_SZ): its data is not read as a version or a text";
  }
  // Only the version type has bounds to explain; a value that exists or is compared gets no
  // further reason.
  if (c.type == SearchValueData) return AgainstBounds(c, result.found, "the value");
  return "";
}

}  // namespace

std::string WhyNotMet(Registry& registry, OsFacts& facts, const SearchCriterion& criterion,
                      const CriterionResult& result, bool use64BitView) {
  if (result.met) return "";
  switch (criterion.type) {
    case SearchSubkeys:
    case SearchValueData:
    case SearchKeyExists:
    case SearchKeyAbsent:
    case SearchValueExists:
    case SearchValueAbsent:
    case SearchValueCompared:
      return WhyRegistry(registry, facts, criterion, result, use64BitView);
    case SearchFileVersion:
      // An empty list means the search found no file. Otherwise the file is there and its version
      // is the reason.
      return result.found.empty() ? "no file " + Quoted(criterion.searchString) + " was found"
                                  : AgainstBounds(criterion, result.found, "the file's version");
    case SearchProduct:
    case SearchUpgradeCode:
      return result.found.empty() ? "Windows Installer knows no such product here"
                                  : AgainstBounds(criterion, result.found, "the product's version");
    case SearchComponent:
      return "the component is not installed here";
    default:
      return "";
  }
}

}  // namespace prereq::lint
