#pragma once

#include "platform/ui.h"

namespace prereq::win32 {

class Win32UserInterface final : public UserInterface {
 public:
  int32_t RunModalDialog(uint32_t dialogId, WindowId owner, DialogProcedure& procedure) override;
  WindowId ActiveWindow() override;
  WindowId ForegroundWindow() override;
  bool VisibleWindowRect(WindowId window, Rect* rect) override;
  Rect WorkArea() override;
  void Beep() override;
};

}  // namespace prereq::win32
