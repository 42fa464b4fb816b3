/*
 * Declares a registry back end whose A-suffixed methods take narrow strings and name the root and
 * subkey on each call, so the caller holds no key between them. The open and create methods hand
 * back an owned RegistryKey instead and report through *error. The class declares no data members,
 * so no state links one call to the next.
 */
#pragma once

#include "platform/registry.h"

namespace prereq::win32 {

class Win32Registry final : public Registry {
 public:
  uint32_t DeleteKeyA(RegistryRoot root, const std::string& subKey) override;
  uint32_t CreateKeyA(RegistryRoot root, const std::string& subKey) override;
  bool KeyExistsA(RegistryRoot root, const std::string& subKey) override;
  // Takes no access mask, unlike OpenKeyEx and CreateKeyEx, where the caller states the rights
  // wanted.
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, TextView subKey,
                                       uint32_t* error) override;
  std::unique_ptr<RegistryKey> OpenKeyEx(RegistryRoot root, TextView subKey, uint32_t access,
                                         uint32_t* error) override;
  std::unique_ptr<RegistryKey> CreateKeyEx(RegistryRoot root, TextView subKey, uint32_t access,
                                           uint32_t* error) override;
  uint32_t QueryValueA(RegistryRoot root, const std::string& subKey, const std::string& name,
                       std::string* data) override;
  uint32_t SetTextA(RegistryRoot root, const std::string& subKey, const std::string& name,
                    const std::string& text) override;
  uint32_t DeleteValueA(RegistryRoot root, const std::string& subKey,
                        const std::string& name) override;
  uint32_t EnumValuesA(RegistryRoot root, const std::string& subKey,
                       std::vector<NarrowValue>* values) override;
};

}  // namespace prereq::win32
