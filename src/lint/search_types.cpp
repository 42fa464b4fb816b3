/*
 * Turns the number of a criterion's search type into a short English name by a switch over the
 * constants of the detection code. The names are string literals: they stay valid for the whole
 * program and the caller frees nothing.
 */
#include "lint/search_types.h"

#include "detect/criteria.h"

namespace prereq::lint {

const char* SearchTypeName(int32_t type) {
  switch (type) {
    case SearchFileVersion:
      return "file version";
    case SearchSubkeys:
      return "registry subkeys";
    case SearchValueData:
      return "registry value data";
    case SearchProduct:
      return "Windows Installer product";
    case SearchUpgradeCode:
      return "Windows Installer upgrade code";
    case SearchKeyExists:
      return "registry key exists";
    case SearchKeyAbsent:
      return "registry key absent";
    case SearchValueExists:
      return "registry value exists";
    case SearchValueAbsent:
      return "registry value absent";
    case SearchValueCompared:
      return "registry value compared";
    case SearchDetectionProgram:
      return "detection program";
    case SearchComponent:
      return "Windows Installer component";
    // The number may be anything, so callers test for null before they build text from the result,
    // as AppendCriteria does.
    default:
      return nullptr;
  }
}

}  // namespace prereq::lint
