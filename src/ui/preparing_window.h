// The small start-up window shown while the chainer prepares and searches.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/process.h"
#include "platform/sync.h"
#include "platform/ui.h"
#include "resources/resource_ids.h"
#include "ui/setup_title.h"

namespace prereq {

// String-table ids of the start-up window's status texts.
constexpr uint32_t kStringPreparing = IDS_PREPARING;
constexpr uint32_t kStringSearching = IDS_SEARCHING;

// A modeless dialog of the thread that first shows it; that thread must dispatch its messages
// (RunWithMessagePump) whenever another thread shows a text in it or closes it.
class PreparingWindow {
 public:
  PreparingWindow(UserInterface& ui, Process& process, Sync& sync, SetupTitle& title);
  ~PreparingWindow() { Close(); }
  PreparingWindow(const PreparingWindow&) = delete;
  PreparingWindow& operator=(const PreparingWindow&) = delete;

  // From any thread: makes the window on first use (owned by the thread's active window), then
  // shows the title and the string-table text. Callers skip it in silent mode.
  void ShowStatus(uint32_t stringId);
  // From any thread: destroys the window if there is one; from another thread than the one that
  // made it, by asking the window to destroy itself and waiting until it is gone.
  void Close();

 private:
  struct Status {
    TextView title;
    TextView text;
  };

  class Procedure final : public DialogProcedure {
   public:
    explicit Procedure(UserInterface& ui) : ui_(ui) {}
    // What the window shows as it is made.
    void ShowFirst(const Status* status) { first_ = status; }
    bool OnInit(Dialog& dialog) override;
    void OnCommand(Dialog&, uint32_t, uint32_t) override {}  // it has nothing to click
    void OnRequest(Dialog& dialog, uint32_t request, uintptr_t value) override;

   private:
    static void Show(Dialog& dialog, const Status& status);

    UserInterface& ui_;
    const Status* first_ = nullptr;
  };

  UserInterface& ui_;
  Process& process_;
  Sync& sync_;
  SetupTitle& title_;
  Procedure procedure_;
  std::unique_ptr<Lock> lock_;  // guards the two below
  WindowHandle window_ = 0;
  uint32_t creatorThread_ = 0;
};

}  // namespace prereq
