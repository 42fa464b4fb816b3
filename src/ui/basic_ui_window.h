// The basic-UI window: a status line, a progress bar and Cancel, while the passes run on a
// worker thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/progress_sink.h"
#include "machine/os_facts.h"
#include "platform/com.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/ui.h"
#include "ui/download_progress.h"
#include "ui/pass_runner.h"
#include "ui/taskbar_progress.h"

namespace prereq {

// End codes of the window.
constexpr int32_t kBasicUiAllPresent = 1;        // IDOK: every mandatory prerequisite is there
constexpr int32_t kBasicUiMandatoryMissing = 7;  // IDNO: a mandatory one is still missing
constexpr int32_t kBasicUiStopped = 2;           // IDCANCEL: cancelled, or a reboot was asked for
constexpr int32_t kBasicUiNotShown = -1;         // the window could not be made, so nothing ran

struct BasicUiServices {
  UserInterface& ui;
  Sync& sync;
  Process& process;
  OsFacts& os;
  Com& com;  // initialised on the worker for its life
};

// The sink operations run on the worker thread; everything they show reaches the window as a
// request handled on the window's own thread, so the step counter and total never leave the
// worker and the window's state never leaves the window's thread. The cancel flag is the one
// value both write or read at any time.
class BasicUiWindow final : public ProgressSink {
 public:
  explicit BasicUiWindow(const BasicUiServices& services);
  ~BasicUiWindow() override;
  BasicUiWindow(const BasicUiWindow&) = delete;
  BasicUiWindow& operator=(const BasicUiWindow&) = delete;

  // Shows the window modally and returns its end code once the worker has ended.
  int32_t Run(PassRunner& runner, TextView title);

  void SetStepCount(uint64_t steps) override;
  // The passes are over: ends the window with its code.
  void Finish() override;
  void Step(TextView status) override;
  // On the transfer's thread, while the step's download runs; at most one update in
  // kDownloadUpdateMs reaches the window.
  void ShowDownload(uint64_t received, uint64_t total) override;
  // Also asked by download threads through the engine.
  bool IsCancelled() override { return cancelled_.load(std::memory_order_acquire); }
  bool IsPaused() override { return false; }  // this window has no pause

 private:
  class Procedure;
  friend class Procedure;

  bool StartWorker();

  BasicUiServices services_;
  TaskbarProgress taskbar_;
  PassRunner* runner_ = nullptr;
  Text title_;
  std::atomic<bool> cancelled_{false};
  // The end code of the last re-check once the worker has run it; 0 before.
  std::atomic<int32_t> rechecked_{0};
  // Set on the window's thread before the worker starts, never changed while it runs.
  WindowHandle window_ = 0;
  std::unique_ptr<Thread> worker_;
  // The worker's own, and read by the transfer thread of the step's download, which starts after
  // the step and has ended before the next one.
  uint32_t stepCounter_ = 0;
  uint64_t stepTotal_ = 0;
  Text stepText_;
  // The transfer thread's own.
  struct Shown {
    bool any = false;       // something was shown of this step's download
    uint32_t step = 0;      // the step it was shown for
    uint32_t ms = 0;        // when
    uint64_t received = 0;  // how much
  } downloadShown_;
  TransferSpeed speed_;
};

// The window is sent at most one download update in this time (10 a second).
constexpr uint32_t kDownloadUpdateMs = 100;

}  // namespace prereq
