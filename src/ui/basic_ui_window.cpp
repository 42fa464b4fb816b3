#include "ui/basic_ui_window.h"

#include "resources/resource_ids.h"
#include "ui/center_window.h"
#include "ui/com_apartment.h"
#include "ui/message_pump.h"
#include "ui/window_icons.h"

namespace prereq {
namespace {

// Requests of the worker, handled on the window's thread.
constexpr uint32_t kRangeRequest = 1;   // value: the step total
constexpr uint32_t kStepRequest = 2;    // value: the StepShown
constexpr uint32_t kFinishRequest = 3;  // the bar is full: the taskbar button shows no progress
constexpr uint32_t kEndRequest = 4;     // value: the end code

// A request carries a pointer-sized value; the bar's range is far smaller anyway.
uintptr_t RangeValue(uint64_t steps) {
  constexpr uint64_t kLargest = UINT32_MAX;
  return static_cast<uintptr_t>(steps > kLargest ? kLargest : steps);
}

struct StepShown {
  TextView status;
  uint32_t counter;
  uint64_t total;
};

}  // namespace

class BasicUiWindow::Procedure final : public DialogProcedure {
 public:
  explicit Procedure(BasicUiWindow& window) : window_(window) {}

  bool OnInit(Dialog& dialog) override {
    UserInterface& ui = window_.services_.ui;
    SetWindowIcons(dialog);
    CenterWindow(dialog, ui);
    dialog.SetCaption(window_.title_);
    dialog.SetItemText(IDC_STATUS_LINE, window_.services_.process.LoadString(IDS_PREPARING));
    window_.taskbar_.SetWindow(TopLevelWindowOf(ui, dialog.Window()));
    window_.window_ = dialog.Window();
    // Without a worker the passes cannot run: the window ends as one that could not be made.
    if (!window_.StartWorker()) dialog.End(kBasicUiNotShown);
    return false;  // no control gets the focus
  }

  // The Cancel button, Escape and the close box.
  void OnCommand(Dialog& dialog, uint32_t id, uint32_t) override {
    if (id != win::kIdCancel) return;
    window_.cancelled_.store(true, std::memory_order_release);
    dialog.End(kBasicUiStopped);
  }

  void OnEndSession(Dialog&, bool ending) override {
    if (ending) window_.runner_->SetSessionEnding();
  }

  void OnRequest(Dialog& dialog, uint32_t request, uintptr_t value) override {
    switch (request) {
      case kRangeRequest:
        dialog.SetProgressRange(IDC_PROGRESS, static_cast<uint32_t>(value));
        dialog.SetProgressPosition(IDC_PROGRESS, 0);
        break;
      case kStepRequest: {
        const StepShown& step = *reinterpret_cast<const StepShown*>(value);
        dialog.SetItemText(IDC_STATUS_LINE, step.status);
        dialog.SetProgressPosition(IDC_PROGRESS, step.counter);
        window_.taskbar_.ShowValue(step.counter, step.total);
        break;
      }
      case kFinishRequest:
        window_.taskbar_.Clear();
        break;
      case kEndRequest:
        dialog.End(static_cast<int32_t>(value));
        break;
      default:
        break;
    }
  }

 private:
  BasicUiWindow& window_;
};

BasicUiWindow::BasicUiWindow(const BasicUiServices& services)
    : services_(services), taskbar_(services.ui, services.os) {}

// The worker has ended before Run returned; the taskbar clears itself.
BasicUiWindow::~BasicUiWindow() = default;

int32_t BasicUiWindow::Run(PassRunner& runner, TextView title) {
  runner_ = &runner;
  title_ = Text(title);
  Procedure procedure(*this);
  const int32_t code =
      services_.ui.RunModalDialog(IDD_BASIC_UI, services_.ui.ActiveWindow(), procedure);
  if (worker_) {
    // Dispatching while waiting: a request the worker sent as the window went is answered.
    PumpUntilEnded(services_.ui, *worker_);
    worker_.reset();
  }
  return code;
}

bool BasicUiWindow::StartWorker() {
  uint32_t error = 0;
  worker_ = services_.sync.CreateThread(
      [this] {
        const ComApartment apartment(services_.com);
        runner_->RunAllPasses(*this);
        return 0u;
      },
      &error);
  return worker_ != nullptr;
}

void BasicUiWindow::SetStepCount(uint64_t steps) {
  stepTotal_ = steps;
  stepCounter_ = 0;
  services_.ui.SendRequest(window_, kRangeRequest, RangeValue(steps));
}

void BasicUiWindow::Step(TextView status) {
  ++stepCounter_;
  const StepShown step{status, stepCounter_, stepTotal_};
  services_.ui.SendRequest(window_, kStepRequest, reinterpret_cast<uintptr_t>(&step));
}

// After a Cancel the window is gone and the request finds nobody: the end code stays 2, and the
// run judges what is missing once the worker has ended.
void BasicUiWindow::Finish() {
  services_.ui.SendRequest(window_, kFinishRequest, 0);
  int32_t code = kBasicUiStopped;
  if (!runner_->RebootInitiated() && !IsCancelled()) {
    runner_->Recheck();
    code = runner_->AllMandatoryPresent() ? kBasicUiAllPresent : kBasicUiMandatoryMissing;
  }
  services_.ui.SendRequest(window_, kEndRequest, static_cast<uintptr_t>(code));
}

}  // namespace prereq
