/*
 * Keeps named texts as values of one registry key and stores numbers there as decimal text.
 * SetNumber goes through SetText, which first reads the name with GetText and writes only if that
 * read fails. GetNumber parses what GetText returns, so a text that was read but is no number
 * gives kStoreNotANumber rather than kStoreUnreadable.
 */
#include "reboot/interboot_context_store.h"

#include <cstdint>
#include <string>

namespace prereq {
namespace {

// A text stored without its terminating NUL reads back without one; one written by others may
// carry it.
std::string UpToFirstNul(const std::string& data) { return data.substr(0, data.find('\0')); }

bool ParseSignedDecimal(const std::string& text, int32_t* number) {
  size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  // Catches both the empty text and a lone "-", neither of which holds a digit.
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checked after each digit, so magnitude cannot overflow 64 bits however long the text is.
    // 2147483648 itself passes because "-2147483648" is valid; without the minus sign the
    // INT32_MAX check below refuses it.
    if (magnitude > 2147483648LL) return false;
  }
  const int64_t value = text[0] == '-' ? -magnitude : magnitude;
  if (value > INT32_MAX) return false;
  *number = static_cast<int32_t>(value);
  return true;
}

}  // namespace

StoreResult InterbootContextStore::SetNumber(TextView name, int32_t number) {
  return SetText(name, std::to_string(number));
}

StoreResult InterbootContextStore::SetText(TextView name, const std::string& text) {
  std::string existing;
  // Any failed read counts as no value here, so the write is then attempted.
  if (GetText(name, &existing) == kStoreDone) return kStoreAlreadySet;
  // A value that cannot be written is simply not there for the next run.
  registry_.SetTextA(RegistryRoot::CurrentUser, keyPath_, AnsiName(name), text);
  return kStoreDone;
}

StoreResult InterbootContextStore::GetNumber(TextView name, int32_t* number) {
  std::string text;
  const StoreResult read = GetText(name, &text);
  if (read != kStoreDone) return read;
  return ParseSignedDecimal(text, number) ? kStoreDone : kStoreNotANumber;
}

StoreResult InterbootContextStore::GetText(TextView name, std::string* text) {
  std::string data;
  if (registry_.QueryValueA(RegistryRoot::CurrentUser, keyPath_, AnsiName(name), &data) != 0) {
    return kStoreUnreadable;
  }
  *text = UpToFirstNul(data);
  return kStoreDone;
}

uint32_t InterbootContextStore::DeleteValue(TextView name) {
  return registry_.DeleteValueA(RegistryRoot::CurrentUser, keyPath_, AnsiName(name));
}

std::vector<StoredValue> InterbootContextStore::EnumerateValues() {
  std::vector<NarrowValue> values;
  std::vector<StoredValue> stored;
  if (registry_.EnumValuesA(RegistryRoot::CurrentUser, keyPath_, &values) != 0) return stored;
  for (const NarrowValue& value : values) stored.push_back({value.name, UpToFirstNul(value.data)});
  return stored;
}

}  // namespace prereq
