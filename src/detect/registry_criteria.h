// The registry search criteria: opening the key of a criterion in the right view, its subkey
// names, a value's raw data as text, a value's existence, and the comparison of a value's text.
#pragma once

#include <memory>
#include <vector>

#include "machine/os_facts.h"
#include "platform/registry.h"
#include "platform/types.h"

namespace prereq {

// ROOT\key path: the root from the text before the first backslash, the subkey after it,
// KEY_READ with the 64-bit view when asked for on 64-bit Windows. Null when the path has no
// backslash or the key does not open.
std::unique_ptr<RegistryKey> OpenRegistryKey(Registry& registry, OsFacts& facts, TextView keyPath,
                                             bool use64BitView);

// ROOT\key path\value name split at the last backslash; without one the key path is the whole
// text (which opens nothing) and the name empty.
void SplitValuePath(TextView searchString, Text* keyPath, Text* valueName);

// The name of every subkey, in enumeration order.
void AppendSubkeyNames(RegistryKey& key, std::vector<Text>& found);
// The value's data taken as UTF-16 text up to its first NUL, whatever its type; false, nothing
// appended, when it cannot be queried.
bool AppendValueData(RegistryKey& key, TextView valueName, std::vector<Text>& found);
// The value can be queried.
bool ValueExists(RegistryKey& key, TextView valueName);

// Only the digits 0 to 9, or empty.
bool AllDigits(TextView text);

// The first character of refContent is the operator (one of kValueOperators), the rest the
// operand; any other operator, or an empty refContent, never holds.
bool ValueComparisonHolds(TextView refContent, TextView value);
// Contains, Differs, Ends with, Greater, Less, Matches, Starts with, eXcludes; G and L compare
// texts of digits only.
inline constexpr TextView kValueOperators = u"CDEGLMSX";

}  // namespace prereq
