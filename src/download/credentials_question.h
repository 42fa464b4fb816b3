// Asking the user for a user name and password; the credentials dialog answers it.
#pragma once

#include "platform/types.h"

namespace prereq {

// The password is wiped when the answer goes.
struct CredentialsAnswer {
  CredentialsAnswer() = default;
  CredentialsAnswer(const CredentialsAnswer&) = default;
  CredentialsAnswer(CredentialsAnswer&&) = default;
  CredentialsAnswer& operator=(const CredentialsAnswer&) = default;
  CredentialsAnswer& operator=(CredentialsAnswer&&) = default;
  ~CredentialsAnswer() { WipeText(&password); }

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
