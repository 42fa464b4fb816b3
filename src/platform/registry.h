// Registry services. Narrow (ANSI) calls serve the reboot store; wide ones serve detection.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace prereq {

enum class RegistryRoot : uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
  CurrentConfig = 0x80000005u,
};

class Registry {
 public:
  virtual ~Registry() = default;
  // RegDeleteKeyA: 0 or the system error code (2 when the key does not exist). A key that still
  // has subkeys is not deleted.
  virtual uint32_t DeleteKeyA(RegistryRoot root, const std::string& subKey) = 0;
  // RegCreateKeyExA then RegCloseKey: 0 or the system error code.
  virtual uint32_t CreateKeyA(RegistryRoot root, const std::string& subKey) = 0;
  // RegOpenKeyExA (KEY_READ) then RegCloseKey: true when the key exists.
  virtual bool KeyExistsA(RegistryRoot root, const std::string& subKey) = 0;
};

}  // namespace prereq
