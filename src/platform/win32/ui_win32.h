/*
 * Carries the portable user interface calls to user32: modal and modeless dialogs share one dialog
 * procedure, which hands messages on to the caller's DialogProcedure, held by reference and so
 * needed until the dialog is gone.
 */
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
  WindowHandle CreateModelessDialog(uint32_t dialogId, WindowHandle owner,
                                    DialogProcedure& procedure) override;
  bool IsWindow(WindowHandle window) override;
  // Waits without a time limit until the dialog has handled the request; PostRequest only queues
  // it.
  bool SendRequest(WindowHandle dialog, uint32_t request, uintptr_t value) override;
  bool PostRequest(WindowHandle dialog, uint32_t request, uintptr_t value) override;
  WindowHandle ParentOrOwner(WindowHandle window) override;
  int32_t MessageBox(WindowHandle owner, TextView text, TextView caption, uint32_t style) override;
  void DispatchMessagesUntilEnded(Thread& thread) override;
  std::unique_ptr<TaskbarList> CreateTaskbarList() override;
};

}  // namespace prereq::win32
