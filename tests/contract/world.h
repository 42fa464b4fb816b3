// The world a contract test runs in: the fakes on the host, the real Windows services under Wine.
#pragma once

#include <string>

#include "platform/platform.h"

namespace prereq::contract {

class World {
 public:
  virtual ~World() = default;
  virtual Platform& Get() = 0;
  // A folder that exists, is empty and belongs to this test alone (no trailing backslash).
  virtual Text ScratchFolder() = 0;
  // Whether files opened through the shell really run (the fakes only record the request).
  virtual bool RunsPrograms() const = 0;

  // Test support that the product never needs, done outside the families.
  // SetEnvironmentVariableW in this process.
  virtual void SetVariable(TextView name, TextView value) = 0;
  // RegCreateKeyExW and RegSetValueExW of raw bytes (no view flag).
  virtual void WriteRegistryValue(RegistryRoot root, TextView key, TextView name, uint32_t type,
                                  const std::string& bytes) = 0;
};

// Made fresh for every test.
World& CurrentWorld();

}  // namespace prereq::contract
