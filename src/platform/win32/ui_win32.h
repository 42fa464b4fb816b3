#pragma once

#include "platform/ui.h"

namespace prereq::win32 {

class Win32UserInterface final : public UserInterface {
 public:
  int32_t RunModalDialog(uint32_t dialogId, WindowHandle owner,
                         DialogProcedure& procedure) override;
  WindowHandle ActiveWindow() override;
  WindowHandle ForegroundWindow() override;
  bool VisibleWindowRect(WindowHandle window, Rect* rect) override;
  Rect WorkArea() override;
  void Beep() override;
};

}  // namespace prereq::win32
