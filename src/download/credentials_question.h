// Asking the user for a user name and password; the credentials dialog answers it.
#pragma once

#include "platform/types.h"

namespace prereq {

struct CredentialsAnswer {
  Text user;
  Text password;
  bool remember = false;  // "Remember my credentials" was checked
};

class CredentialsQuestion {
 public:
  virtual ~CredentialsQuestion() = default;
  // Shows the question for the host and realm, owned by owner (0: none given); false when the
  // user cancelled.
  virtual bool Ask(WindowHandle owner, TextView host, TextView realm,
                   CredentialsAnswer* answer) = 0;
};

}  // namespace prereq
