#pragma once

#include "platform/registry.h"

namespace prereq::win32 {

class Win32Registry final : public Registry {
 public:
  uint32_t DeleteKeyA(RegistryRoot root, const std::string& subKey) override;
  uint32_t CreateKeyA(RegistryRoot root, const std::string& subKey) override;
  bool KeyExistsA(RegistryRoot root, const std::string& subKey) override;
};

}  // namespace prereq::win32
