// The registry store of values that must outlive a restart of Windows: one REG_SZ per name in a
// key under HKEY_CURRENT_USER, written through the narrow (ANSI code page) calls. The first value
// written under a name stays until the key is deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/system_info.h"

namespace prereq {

// The run names the store after its key directly under HKEY_CURRENT_USER.
constexpr const char* kInterbootContextKey = "InterbootContext";

// What the store's operations return; DeleteValue gives the system's error instead.
enum StoreResult : uint32_t {
  kStoreDone = 0,
  kStoreUnreadable = 1,  // the key or the value cannot be read
  kStoreNotANumber = 2,  // the text is not a signed decimal number
  kStoreAlreadySet = 3,  // a value of that name exists and was left as it is
};

// One value of the store, in the ANSI code page as the registry holds it.
struct StoredValue {
  std::string name;
  std::string text;
};

class InterbootContextStore {
 public:
  InterbootContextStore(Registry& registry, SystemInfo& system, std::string keyPath)
      : registry_(registry), system_(system), keyPath_(std::move(keyPath)) {}
  const std::string& KeyPath() const { return keyPath_; }

  // The number's signed decimal text ("3010", "0", "-1073741819") under the name.
  StoreResult SetNumber(TextView name, int32_t number);
  // Writes the text when no value of that name exists (kStoreDone, whether or not the write
  // worked); otherwise changes nothing (kStoreAlreadySet). The empty name is the key's default
  // value.
  StoreResult SetText(TextView name, const std::string& text);
  // The text taken as a signed decimal number: an optional '-' and at least one digit, nothing
  // else, within 32 bits. *number is untouched unless kStoreDone.
  StoreResult GetNumber(TextView name, int32_t* number);
  // The value's text, up to its first NUL. *text is untouched unless kStoreDone.
  StoreResult GetText(TextView name, std::string* text);
  // 0, or the system error when the key cannot be opened or the value cannot be deleted.
  uint32_t DeleteValue(TextView name);
  // Every value of the key in registry order; nothing when the key cannot be opened.
  std::vector<StoredValue> EnumerateValues();
  // RegDeleteKeyA on the store's key; a failure is not reported.
  void DeleteKey() { registry_.DeleteKeyA(RegistryRoot::CurrentUser, keyPath_); }

 private:
  std::string AnsiName(TextView name) { return system_.ToAnsi(name, nullptr); }

  Registry& registry_;
  SystemInfo& system_;
  std::string keyPath_;
};

}  // namespace prereq
