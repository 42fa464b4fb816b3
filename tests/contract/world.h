// The world a contract test runs in: the fakes on the host, the real Windows services under Wine.
#pragma once

#include "platform/platform.h"

namespace prereq::contract {

class World {
 public:
  virtual ~World() = default;
  virtual Platform& Get() = 0;
  // A folder that exists, is empty and belongs to this test alone (no trailing backslash).
  virtual Text ScratchFolder() = 0;
};

// Made fresh for every test.
World& CurrentWorld();

}  // namespace prereq::contract
