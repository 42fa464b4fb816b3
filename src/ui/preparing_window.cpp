#include "ui/preparing_window.h"

#include "ui/center_window.h"
#include "ui/window_icons.h"

namespace prereq {
namespace {

// Requests to the window, handled on its own thread.
constexpr uint32_t kShowRequest = 1;   // value: the Status to show
constexpr uint32_t kCloseRequest = 2;  // the window destroys itself

// How often a closing thread looks whether the window is gone yet.
constexpr uint32_t kClosePollMs = 10;

}  // namespace

// Before the window first shows: it never shows the resource's own caption.
bool PreparingWindow::Procedure::OnInit(Dialog& dialog) {
  SetWindowIcons(dialog);
  CenterWindow(dialog, ui_);
  if (first_ != nullptr) Show(dialog, *first_);
  return true;
}

void PreparingWindow::Procedure::OnRequest(Dialog& dialog, uint32_t request, uintptr_t value) {
  if (request == kShowRequest) {
    Show(dialog, *reinterpret_cast<const Status*>(value));
    // The thread that made the window may wait a long time before it dispatches again.
    dialog.PaintNow();
  } else if (request == kCloseRequest) {
    dialog.Destroy();
  }
}

void PreparingWindow::Procedure::Show(Dialog& dialog, const Status& status) {
  dialog.SetCaption(status.title);
  dialog.SetItemText(IDC_PREPARING_TEXT, status.text);
}

PreparingWindow::PreparingWindow(UserInterface& ui, Process& process, Sync& sync, SetupTitle& title)
    : ui_(ui),
      process_(process),
      sync_(sync),
      title_(title),
      procedure_(ui),
      lock_(sync.CreateLock()) {}

void PreparingWindow::ShowStatus(uint32_t stringId) {
  const Text text = process_.LoadString(stringId);
  const Status status{title_.Get(), text};
  WindowHandle window = 0;
  {
    LockHolder hold(*lock_);
    if (window_ == 0) {
      procedure_.ShowFirst(&status);
      window_ = ui_.CreateModelessDialog(IDD_PREPARING, ui_.ActiveWindow(), procedure_);
      procedure_.ShowFirst(nullptr);
      creatorThread_ = sync_.CurrentThreadId();
    }
    window = window_;
  }
  // Also just after the window was made: now that it shows, it is painted.
  if (window != 0) ui_.SendRequest(window, kShowRequest, reinterpret_cast<uintptr_t>(&status));
}

void PreparingWindow::Close() {
  WindowHandle window = 0;
  uint32_t creator = 0;
  {
    LockHolder hold(*lock_);
    window = window_;
    creator = creatorThread_;
    window_ = 0;
    creatorThread_ = 0;
  }
  if (window == 0) return;
  if (creator == sync_.CurrentThreadId()) {
    ui_.SendRequest(window, kCloseRequest, 0);
    return;
  }
  // Only the window's own thread may destroy it.
  if (!ui_.PostRequest(window, kCloseRequest, 0)) return;
  while (ui_.IsWindow(window)) sync_.Sleep(kClosePollMs);
}

}  // namespace prereq
