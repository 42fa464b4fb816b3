/*
 * Evaluates the search criteria of a prerequisite and combines them under its operator.
 * EvaluateCriteria walks the list and takes each result from EvaluateCriterion, which parses the
 * version bounds and lets Evaluate run the search for the type. Types that gather texts get their
 * met flag afterwards, from those texts and the bounds; the others have it set by the search
 * itself. Registry types go on to EvaluateRegistry, which splits the search string, opens the key
 * and reads what the type needs.
 */
#include "detect/criteria.h"

#include "base/registry_text.h"
#include "base/version.h"
#include "detect/file_search.h"
#include "detect/installer_criteria.h"
#include "detect/registry_criteria.h"

namespace prereq {
namespace {

// The types whose outcome is whether the found texts hold an acceptable version.
bool GathersVersions(int32_t type) {
  return type == SearchFileVersion || type == SearchSubkeys || type == SearchValueData ||
         type == SearchProduct || type == SearchUpgradeCode;
}

}  // namespace

bool IsRegistryType(int32_t type) {
  return type == SearchSubkeys || type == SearchValueData ||
         (type >= SearchKeyExists && type <= SearchValueCompared);
}

// The key path starts as the whole search string, and only the value types split it.
// "Root\App\Version" gives the key "Root\App" and the value "Version" under type 7, but is the key
// itself under type 5, with an empty value name.
void SplitRegistryCriterion(const SearchCriterion& criterion, Text* keyPath, Text* valueName) {
  const int32_t type = criterion.type;
  *keyPath = criterion.searchString;
  valueName->clear();
  if (type != SearchSubkeys && type != SearchKeyExists && type != SearchKeyAbsent) {
    SplitValuePath(criterion.searchString, keyPath, valueName);
  }
}

bool CriteriaEvaluator::EvaluateCriteria(const std::vector<SearchCriterion>& criteria, int32_t op,
                                         bool use64BitView,
                                         std::vector<CriterionResult>* evaluated) {
  bool outcome = op == 0;
  // The outcome that settles the list early: false under operator 0, true otherwise. Under 1, with
  // the first criterion unmet and the second met, the loop ends after the second. Under any other
  // operator the outcome stays false, never equals this value, and the loop runs to the end.
  const bool stopValue = op != 0;
  for (const SearchCriterion& criterion : criteria) {
    CriterionResult result = EvaluateCriterion(criterion, use64BitView);
    // Taken before the result is moved into the caller's list.
    const bool met = result.met;
    if (evaluated != nullptr) evaluated->push_back(std::move(result));
    if (op == 0) {
      outcome = outcome && met;
    } else if (op == 1) {
      outcome = outcome || met;
    } else {
      outcome = false;
    }
    if (outcome == stopValue) break;
  }
  return outcome;
}

CriterionResult CriteriaEvaluator::EvaluateCriterion(const SearchCriterion& criterion,
                                                     bool use64BitView) {
  const VersionBounds bounds{ParseVersion(criterion.verMin), ParseVersion(criterion.verMax)};
  CriterionResult result = Evaluate(criterion, bounds, use64BitView);
  // Evaluate leaves met false for these types; the texts it found decide here.
  if (GathersVersions(criterion.type)) {
    result.met = RangeAcceptsAny(bounds.min, bounds.max, result.found);
  }
  return result;
}

CriterionResult CriteriaEvaluator::Evaluate(const SearchCriterion& criterion,
                                            const VersionBounds& bounds, bool use64BitView) {
  CriterionResult result;
  switch (criterion.type) {
    case SearchFileVersion:
      result.found =
          FindFileVersions(platform_, formatter_, criterion.searchString, bounds, use64BitView);
      return result;
    case SearchProduct:
      AppendProductVersion(installer_, criterion.searchString, result.found);
      return result;
    case SearchUpgradeCode:
      AppendRelatedProductVersions(installer_, criterion.searchString, result.found);
      return result;
    case SearchComponent:
      result.met = ComponentInstalled(installer_, criterion.searchString);
      return result;
    case SearchDetectionProgram:
      // The list names no package files, so the program's path is empty: nothing can run.
      result.met = false;
      return result;
    default:
      if (IsRegistryType(criterion.type)) return EvaluateRegistry(criterion, use64BitView);
      // An unknown type cannot fail a list under operator 0, and settles one under operator 1 at
      // once.
      result.met = true;
      return result;
  }
}

CriterionResult CriteriaEvaluator::EvaluateRegistry(const SearchCriterion& criterion,
                                                    bool use64BitView) {
  CriterionResult result;
  const int32_t type = criterion.type;
  Text keyPath;
  Text valueName;
  SplitRegistryCriterion(criterion, &keyPath, &valueName);
  // A key path without a recognised root gives null as well and so counts as an absent key: types
  // 6 and 8 are met, types 5, 7 and 9 are not, and types 1 and 2 find nothing.
  std::unique_ptr<RegistryKey> key =
      OpenRegistryKey(platform_.registry, facts_, keyPath, use64BitView);
  switch (type) {
    case SearchSubkeys:
      if (key) AppendSubkeyNames(*key, result.found);
      break;
    case SearchValueData:
      if (key) AppendValueData(*key, valueName, result.found);
      break;
    case SearchKeyExists:
      result.met = key != nullptr;
      break;
    case SearchKeyAbsent:
      result.met = key == nullptr;
      break;
    case SearchValueExists:
      result.met = key != nullptr && ValueExists(*key, valueName);
      break;
    case SearchValueAbsent:
      result.met = key == nullptr || !ValueExists(*key, valueName);
      break;
    case SearchValueCompared:
      // The text is read into the result before it is compared, so the caller can still see it
      // when the comparison fails.
      result.met = key != nullptr && ReadRegistryText(*key, valueName, &result.valueText) &&
                   ValueComparisonHolds(criterion.refContent, result.valueText);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace prereq
