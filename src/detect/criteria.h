// Search criteria: each one evaluated to met or not met, and a list of them combined under the
// prerequisite's Operator.
#pragma once

#include <cstdint>
#include <vector>

#include "config/prereq_list.h"
#include "detect/file_search.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"
#include "platform/installer.h"
#include "platform/platform.h"

namespace prereq {

// What the search types that are not file criteria look for.
enum SearchType : int32_t {
  SearchFileVersion = 0,
  SearchSubkeys = 1,
  SearchValueData = 2,
  SearchProduct = 3,
  SearchUpgradeCode = 4,
  SearchKeyExists = 5,
  SearchKeyAbsent = 6,
  SearchValueExists = 7,
  SearchValueAbsent = 8,
  SearchValueCompared = 9,
  SearchDetectionProgram = 10,
  SearchComponent = 11,
};

// Subkeys, value data and the key and value tests (types 1, 2 and 5 to 9) search the registry.
bool IsRegistryType(int32_t type);

// The key a registry criterion opens and the value it reads: the key types (1, 5, 6) take the
// whole search string as the key path, the others split off the value name.
void SplitRegistryCriterion(const SearchCriterion& criterion, Text* keyPath, Text* valueName);

// Made afresh for each evaluation of one criterion.
struct CriterionResult {
  std::vector<Text> found;  // versions, subkey names, value data, in the order found
  Text valueText;           // the registry text a comparison reads
  bool met = false;
};

class CriteriaEvaluator {
 public:
  CriteriaEvaluator(Platform& platform, Installer& installer, ValueFormatter& formatter,
                    OsFacts& facts)
      : platform_(platform), installer_(installer), formatter_(formatter), facts_(facts) {}

  // Operator 0: all must hold, evaluated until one fails; 1: one suffices, evaluated until one
  // holds; any other: every criterion is evaluated and the outcome is false. Without criteria
  // the outcome is true under 0 and false otherwise.
  // *evaluated (when given) receives the result of each criterion evaluated, in order: the last
  // one is the criterion that decided.
  bool EvaluateCriteria(const std::vector<SearchCriterion>& criteria, int32_t op, bool use64BitView,
                        std::vector<CriterionResult>* evaluated = nullptr);
  // One criterion; a type outside 0 to 11 is met without any search.
  bool CriterionMet(const SearchCriterion& criterion, bool use64BitView) {
    return EvaluateCriterion(criterion, use64BitView).met;
  }
  CriterionResult EvaluateCriterion(const SearchCriterion& criterion, bool use64BitView);

 private:
  CriterionResult Evaluate(const SearchCriterion& criterion, const VersionBounds& bounds,
                           bool use64BitView);
  CriterionResult EvaluateRegistry(const SearchCriterion& criterion, bool use64BitView);

  Platform& platform_;
  Installer& installer_;
  ValueFormatter& formatter_;
  OsFacts& facts_;
};

}  // namespace prereq
