// Process environment and the system's own folders.
#pragma once

#include "platform/types.h"

namespace prereq {

class Environment {
 public:
  virtual ~Environment() = default;
  // GetEnvironmentVariableW, grown until the whole value fits: true and *value the value (which
  // may be empty) when the variable is set; false when it is not, and *value is not touched.
  // Names ignore case.
  virtual bool Variable(TextView name, Text* value) = 0;
  // GetSystemDirectoryW, without a trailing backslash; empty on failure.
  virtual Text SystemDirectory() = 0;
  // GetWindowsDirectoryW, without a trailing backslash; empty on failure.
  virtual Text WindowsDirectory() = 0;
  // GetUserNameW into a buffer of 100 characters: true and *name the user's logon name; false,
  // *name untouched, when it fails (a longer name does not fit).
  virtual bool UserName(Text* name) = 0;
};

}  // namespace prereq
