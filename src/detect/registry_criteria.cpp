/*
 * Reads the registry for the search criteria and compares the texts found there. SplitValuePath
 * separates a value name from its key path, and OpenRegistryKey turns the key path into an open
 * key. The caller passes that key to the functions that list subkeys, read a value's data or test
 * that a value exists. ValueComparisonHolds needs no key: it works on a text already read.
 */
#include "detect/registry_criteria.h"

#include "base/registry_text.h"

namespace prereq {
namespace {

// -1, 0 or 1 for two digit texts compared as numbers of any size, so that a REG_DWORD above
// 2147483647 compares by its value and not wrapped.
int CompareDigits(TextView a, TextView b) {
  while (!a.empty() && a.front() == u'0') a.remove_prefix(1);
  while (!b.empty() && b.front() == u'0') b.remove_prefix(1);
  // Without leading zeros the longer text is the larger number, and texts of equal length compare
  // digit by digit. "0100" against "99" is three digits against two, so the answer is 1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The bytes delivered as UTF-16LE units up to the first NUL; an odd last byte is the low byte
// of one more unit.
Text DataAsText(const std::vector<uint8_t>& data, size_t bytes) {
  // The bytes 41 00 42 give the units 0x0041 and 0x0042, so the text is "AB".
  Text text;
  for (size_t i = 0; i < bytes; i += 2) {
    const uint32_t high = i + 1 < bytes ? data[i + 1] : 0;
    const char16_t unit = static_cast<char16_t>(data[i] | (high << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace

// An empty text passes too, and CompareDigits ranks it equal to "0".
bool AllDigits(TextView text) {
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

std::unique_ptr<RegistryKey> OpenRegistryKey(Registry& registry, OsFacts& facts, TextView keyPath,
                                             bool use64BitView) {
  const std::optional<RegistryRoot> root = ParseRegistryRoot(keyPath);
  if (!root) return nullptr;
  uint32_t access = win::kKeyRead;
  // On any other kind of system the option changes nothing and the key opens in the default view.
  if (use64BitView && facts.OsKind() == kOsKindNt64) access |= win::kKeyWow6464Key;
  uint32_t error = 0;
  return registry.OpenKeyEx(*root, keyPath.substr(keyPath.find(u'\\') + 1), access, &error);
}

// A search string that ends in a backslash gives an empty value name, which in the registry means
// the key's default value.
void SplitValuePath(TextView searchString, Text* keyPath, Text* valueName) {
  const size_t last = searchString.rfind(u'\\');
  if (last == TextView::npos) {
    *keyPath = Text(searchString);
    valueName->clear();
    return;
  }
  *keyPath = Text(searchString.substr(0, last));
  *valueName = Text(searchString.substr(last + 1));
}

// Any failure ends the list, not just running out of subkeys; the names gathered so far stay.
void AppendSubkeyNames(RegistryKey& key, std::vector<Text>& found) {
  Text name;
  for (uint32_t index = 0; key.EnumKey(index, &name) == win::kErrorSuccess; ++index) {
    found.push_back(name);
  }
}

bool AppendValueData(RegistryKey& key, TextView valueName, std::vector<Text>& found) {
  uint32_t type = 0;
  uint32_t size = 0;
  // The first call asks only for the size: a value of 10 bytes then gets a buffer of 22.
  if (key.QueryValue(valueName, &type, nullptr, &size) != win::kErrorSuccess) return false;
  // As many characters as the value has bytes, zeroed, so the text always ends inside the buffer.
  std::vector<uint8_t> data((static_cast<size_t>(size) + 1) * 2, 0);
  // The call is told the value's size, not the larger size of the buffer, which leaves the zeros
  // behind the data in place.
  uint32_t delivered = size;
  if (key.QueryValue(valueName, &type, data.data(), &delivered) != win::kErrorSuccess) {
    return false;
  }
  found.push_back(DataAsText(data, delivered < data.size() ? delivered : data.size()));
  return true;
}

bool ValueExists(RegistryKey& key, TextView valueName) {
  return key.QueryValue(valueName, nullptr, nullptr, nullptr) == win::kErrorSuccess;
}

// The first character chooses the test and the rest is the operand, compared with case: "S10."
// holds for "10.2", and "G5" for "12" but not for "5".
bool ValueComparisonHolds(TextView refContent, TextView value) {
  if (refContent.empty()) return false;
  const TextView operand = refContent.substr(1);
  switch (refContent.front()) {
    case u'C':
      return value.find(operand) != TextView::npos;
    case u'D':
      return value != operand;
    // The size test comes first because a shorter value would make the subtraction wrap and substr
    // throw.
    case u'E':
      return value.size() >= operand.size() &&
             value.substr(value.size() - operand.size()) == operand;
    case u'G':
      // Both sides must be digits throughout, so a value such as "1.2" or "-3" meets neither this
      // test nor the next.
      return AllDigits(value) && AllDigits(operand) && CompareDigits(value, operand) > 0;
    case u'L':
      return AllDigits(value) && AllDigits(operand) && CompareDigits(value, operand) < 0;
    case u'M':
      return value == operand;
    case u'S':
      return value.substr(0, operand.size()) == operand;
    case u'X':
      return value.find(operand) == TextView::npos;
    default:
      return false;
  }
}

}  // namespace prereq
