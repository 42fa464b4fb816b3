/*
 * Passes progress values to the taskbar button once both the taskbar interface and a window are
 * there, and finds the top-level window above a given one.
 */
#include "ui/taskbar_progress.h"

namespace prereq {

TaskbarProgress::TaskbarProgress(UserInterface& ui, OsFacts& os) {
  if (os.WindowsAtLeast(6, 1, 0, 0)) list_ = ui.CreateTaskbarList();
}

void TaskbarProgress::ShowValue(uint64_t completed, uint64_t total) {
  if (list_ && window_ != 0) list_->SetProgressValue(window_, completed, total);
}

void TaskbarProgress::Clear() {
  if (list_ && window_ != 0) list_->SetProgressState(window_, win::kTbpfNoProgress);
}

WindowHandle TopLevelWindowOf(UserInterface& ui, WindowHandle window) {
  // Climbs until there is nothing above; a window without parent or owner is returned itself.
  for (WindowHandle up = ui.ParentOrOwner(window); up != 0; up = ui.ParentOrOwner(up)) window = up;
  return window;
}

}  // namespace prereq
