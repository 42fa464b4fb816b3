// The progress shown on the taskbar button of a window, on Windows 7 and later.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/os_facts.h"
#include "platform/ui.h"

namespace prereq {

// Used on the thread that made it (the window's thread, a COM apartment). Without the taskbar
// interface (an older Windows, or one that will not make it) every call does nothing.
class TaskbarProgress {
 public:
  TaskbarProgress(UserInterface& ui, OsFacts& os);
  // Takes the progress off the button again.
  ~TaskbarProgress() { Clear(); }
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // The top-level window whose button shows the progress.
  void SetWindow(WindowHandle window) { window_ = window; }
  void ShowValue(uint64_t completed, uint64_t total);
  void Clear();

 private:
  std::unique_ptr<TaskbarList> list_;
  WindowHandle window_ = 0;
};

// The window at the top of the chain of parents (for a child window) or owners (otherwise).
WindowHandle TopLevelWindowOf(UserInterface& ui, WindowHandle window);

}  // namespace prereq
