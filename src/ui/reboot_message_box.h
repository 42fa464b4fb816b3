// The question before a restart of Windows, as a message box with Yes and No.
#pragma once

#include "platform/process.h"
#include "platform/ui.h"
#include "reboot/reboot_question.h"

namespace prereq {

// Asked on the thread of the install pass, with no owner window.
class RebootMessageBox final : public RebootQuestion {
 public:
  RebootMessageBox(UserInterface& ui, Process& process) : ui_(ui), process_(process) {}
  // Only Yes consents: No, a box closed another way (Wine lets Escape close a Yes/No box) and a
  // box that could not be shown all refuse.
  bool AskToRestart() override;

 private:
  UserInterface& ui_;
  Process& process_;
};

}  // namespace prereq
