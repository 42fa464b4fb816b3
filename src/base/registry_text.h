// Registry references of the form ROOT\key path\value name, and registry values read as text.
#pragma once

#include <optional>

#include "platform/registry.h"
#include "platform/types.h"

namespace prereq {

// The predefined key named by the text before the first backslash: "HKLM", "HKCU", "HKCR",
// "HKCC" (case-sensitive), any other text HKEY_USERS; none when the text has no backslash.
std::optional<RegistryRoot> ParseRegistryRoot(TextView text);

// ROOT\key path\value name. The key path lies between the first and the last backslash (empty
// names the root key itself); the value name follows the last one (empty names the default).
struct RegistryReference {
  RegistryRoot root = RegistryRoot::Users;
  Text keyPath;
  Text valueName;
};

// Splits a reference; false when it has no backslash.
bool SplitRegistryReference(TextView text, RegistryReference* reference);

// The value as text: REG_SZ up to its first NUL, REG_DWORD as an unsigned decimal number. False
// for any other type or when the value cannot be queried; *text is not touched then.
bool ReadRegistryText(RegistryKey& key, TextView valueName, Text* text);

// Opens the reference's key with RegOpenKeyW (no view flag) and reads its value as text; empty
// when there is no root, the key or value is missing, or the value is not read.
Text ReadRegistryReference(Registry& registry, TextView reference);

}  // namespace prereq
