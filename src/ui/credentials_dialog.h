// The dialog that asks for a user name and password: resizable, with a size grip and
// "Remember my credentials".
#pragma once

#include "download/credentials_question.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace prereq {

class CredentialsDialog final : public CredentialsQuestion {
 public:
  // The texts come from the program's string table.
  CredentialsDialog(UserInterface& ui, Process& process) : ui_(ui), process_(process) {}
  // Modal, owned by the given window, else the thread's active window, else the foreground
  // window. Ok hands out what was typed; Cancel, Escape and the close box decline.
  bool Ask(WindowHandle owner, TextView host, TextView realm, CredentialsAnswer* answer) override;

 private:
  UserInterface& ui_;
  Process& process_;
};

}  // namespace prereq
