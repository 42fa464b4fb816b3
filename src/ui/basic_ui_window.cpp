#include "ui/basic_ui_window.h"

#include "resources/resource_ids.h"
#include "ui/center_window.h"
#include "ui/com_apartment.h"
#include "ui/message_pump.h"
#include "ui/window_icons.h"

namespace prereq {
namespace {

// Requests of the worker, handled on the window's thread.
constexpr uint32_t kRangeRequest = 1;     // value: the step total
constexpr uint32_t kStepRequest = 2;      // value: the StepShown
constexpr uint32_t kFinishRequest = 3;    // the bar is full: the taskbar button shows no progress
constexpr uint32_t kEndRequest = 4;       // value: the end code
constexpr uint32_t kDownloadRequest = 5;  // value: the DownloadShown

// The bar's position and range, which the taskbar button shows too.
struct StepShown {
  TextView status;
  uint32_t position;
  uint32_t range;
};

struct DownloadShown {
  DownloadLine line;
  uint32_t position;
  uint32_t range;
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
    // Cancel is the one thing to do here: Return and Space press it, Escape cancels anyway.
    dialog.FocusItem(win::kIdCancel);
    return false;  // the focus is set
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
        dialog.SetProgressPosition(IDC_PROGRESS, step.position);
        window_.taskbar_.ShowValue(step.position, step.range);
        break;
      }
      case kDownloadRequest: {
        const DownloadShown& shown = *reinterpret_cast<const DownloadShown*>(value);
        // The bar before the text: whoever reads the new text finds the bar that goes with it.
        dialog.SetProgressPosition(IDC_PROGRESS, shown.position);
        window_.taskbar_.ShowValue(shown.position, shown.range);
        const Text full = DownloadStatusText(shown.line, true);
        dialog.SetItemText(IDC_STATUS_LINE, dialog.ItemTextFits(IDC_STATUS_LINE, full)
                                                ? full
                                                : DownloadStatusText(shown.line, false));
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
  // A Cancel pressed while the last re-check ran came after the work: the re-check's verdict
  // holds, and nothing is searched again or logged as cancelled.
  const int32_t rechecked = rechecked_.load(std::memory_order_acquire);
  if (code == kBasicUiStopped && rechecked != 0) return rechecked;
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
  services_.ui.SendRequest(window_, kRangeRequest, BarRange(steps));
}

void BasicUiWindow::Step(TextView status) {
  ++stepCounter_;
  stepText_ = Text(status);
  const StepShown step{status, BarPosition(stepTotal_, stepCounter_, 0, 0), BarRange(stepTotal_)};
  services_.ui.SendRequest(window_, kStepRequest, reinterpret_cast<uintptr_t>(&step));
}

// The bar stands at the download's step from its start; the bytes fill the way to the next
// step's position, which the next step then takes.
void BasicUiWindow::ShowDownload(uint64_t received, uint64_t total) {
  const uint32_t now = services_.sync.TickCount();
  Shown& shown = downloadShown_;
  // A new download, or one that starts again from its first byte: the speed starts anew.
  if (!shown.any || shown.step != stepCounter_ || received < shown.received) {
    speed_.Begin(now, received);
  } else {
    speed_.Add(now, received);
    if (now - shown.ms < kDownloadUpdateMs) return;
  }
  shown = {true, stepCounter_, now, received};
  const DownloadShown update{{stepText_, received, total, speed_.BytesPerSecond()},
                             BarPosition(stepTotal_, stepCounter_, received, total),
                             BarRange(stepTotal_)};
  services_.ui.SendRequest(window_, kDownloadRequest, reinterpret_cast<uintptr_t>(&update));
}

// After a Cancel the window is gone and the request finds nobody: the end code stays 2, and the
// run judges what is missing once the worker has ended, unless the re-check had begun already.
void BasicUiWindow::Finish() {
  services_.ui.SendRequest(window_, kFinishRequest, 0);
  int32_t code = kBasicUiStopped;
  if (!runner_->RebootInitiated() && !IsCancelled()) {
    runner_->Recheck();
    code = runner_->AllMandatoryPresent() ? kBasicUiAllPresent : kBasicUiMandatoryMissing;
    rechecked_.store(code, std::memory_order_release);
  }
  services_.ui.SendRequest(window_, kEndRequest, static_cast<uintptr_t>(code));
}

}  // namespace prereq
