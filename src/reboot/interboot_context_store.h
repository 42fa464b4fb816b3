// The registry store of values that must outlive a restart of Windows.
#pragma once

#include <string>

#include "platform/registry.h"

namespace prereq {

// The run names the store after its key directly under HKEY_CURRENT_USER.
constexpr const char* kInterbootContextKey = "InterbootContext";

class InterbootContextStore {
 public:
  InterbootContextStore(Registry& registry, std::string keyPath)
      : registry_(registry), keyPath_(std::move(keyPath)) {}
  const std::string& KeyPath() const { return keyPath_; }
  // RegDeleteKeyA on the store's key; a failure is not reported.
  void DeleteKey() { registry_.DeleteKeyA(RegistryRoot::CurrentUser, keyPath_); }

 private:
  Registry& registry_;
  std::string keyPath_;
};

}  // namespace prereq
