/*
 * Declares the Windows implementation of Environment, which answers from the running process and
 * its user.
 */
#pragma once

#include "platform/environment.h"

namespace prereq::win32 {

class Win32Environment final : public Environment {
 public:
  bool Variable(TextView name, Text* value) override;
  Text SystemDirectory() override;
  Text WindowsDirectory() override;
  bool UserName(Text* name) override;
};

}  // namespace prereq::win32
