// What the user-interface services do for a dialog and other threads: requests handled on the
// dialog's own thread while it dispatches, a modal loop ended from a worker, windows that are
// gone. Under Wine a thread that sends to a window whose thread waits without dispatching never
// gets its answer; these cases would hang there, not fail. They need a display.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "contract/contract_dialog.h"
#include "contract/world.h"
#include "resources/resource_ids.h"

namespace prereq::contract {
namespace {

constexpr uint32_t kRecord = 1;   // notes the thread that handles it
constexpr uint32_t kEnd = 2;      // ends a modal dialog with the value
constexpr uint32_t kDestroy = 3;  // destroys a modeless dialog

// Handles the requests and records on which thread.
class Serving final : public DialogProcedure {
 public:
  explicit Serving(Sync& sync) : sync_(sync) {}
  std::function<void(Dialog&)> onInit;
  std::vector<uint32_t> threads;  // of each kRecord, in order
  std::vector<uintptr_t> values;

  bool OnInit(Dialog& dialog) override {
    if (onInit) onInit(dialog);
    return true;
  }
  void OnCommand(Dialog&, uint32_t, uint32_t) override {}
  void OnRequest(Dialog& dialog, uint32_t request, uintptr_t value) override {
    if (request == kRecord) {
      threads.push_back(sync_.CurrentThreadId());
      values.push_back(value);
    } else if (request == kEnd) {
      dialog.End(static_cast<int32_t>(value));
    } else if (request == kDestroy) {
      dialog.Destroy();
    }
  }

 private:
  Sync& sync_;
};

class UiThreadsContract : public ::testing::Test {
 protected:
  Platform& p = CurrentWorld().Get();
  UserInterface& ui = p.ui;
  Sync& sync = p.sync;
};

TEST_F(UiThreadsContract, RequestsOfAWorkerAreHandledOnTheDialogsThreadWhileItDispatches) {
  Serving serving(sync);
  const WindowHandle dialog = ui.CreateModelessDialog(CONTRACT_DIALOG, 0, serving);
  ASSERT_NE(dialog, 0u);
  EXPECT_TRUE(ui.IsWindow(dialog));
  EXPECT_TRUE(ui.SendRequest(dialog, kRecord, 1)) << "from the dialog's own thread";

  std::atomic<int> sent{0};
  std::atomic<bool> postedClose{false};
  std::atomic<bool> sentToGone{true};
  uint32_t error = 0;
  std::unique_ptr<Thread> worker = sync.CreateThread(
      [&] {
        for (uintptr_t i = 2; i <= 50; ++i) sent += ui.SendRequest(dialog, kRecord, i) ? 1 : 0;
        postedClose = ui.PostRequest(dialog, kDestroy, 0);
        while (ui.IsWindow(dialog)) sync.Sleep(5);
        sentToGone = ui.SendRequest(dialog, kRecord, 99);
        return 0u;
      },
      &error);
  ASSERT_TRUE(worker);
  ui.DispatchMessagesUntilEnded(*worker);
  EXPECT_EQ(worker->Wait(0), win::kWaitObject0) << "the pump returns once the thread has ended";

  EXPECT_EQ(sent, 49) << "every send was answered";
  EXPECT_TRUE(postedClose);
  EXPECT_FALSE(sentToGone) << "a window that is gone answers nobody";
  EXPECT_FALSE(ui.IsWindow(dialog));
  EXPECT_FALSE(ui.PostRequest(dialog, kRecord, 100));
  ASSERT_EQ(serving.values.size(), 50u);
  for (size_t i = 0; i < serving.values.size(); ++i) {
    EXPECT_EQ(serving.values[i], i + 1) << "in the order sent";
    EXPECT_EQ(serving.threads[i], sync.CurrentThreadId()) << "on the dialog's thread";
  }
}

// As a download reports to the progress window: the passes' worker waits for the transfer's
// own thread, which sends its updates meanwhile; the modal loop answers both.
TEST_F(UiThreadsContract, AWorkersOwnThreadSendsWhileTheWorkerWaitsForIt) {
  Serving serving(sync);
  std::unique_ptr<Thread> worker;
  std::atomic<int> answered{0};
  serving.onInit = [&](Dialog& dialog) {
    const WindowHandle window = dialog.Window();
    uint32_t error = 0;
    worker = sync.CreateThread(
        [&, window] {
          answered += ui.SendRequest(window, kRecord, 1) ? 1 : 0;
          uint32_t innerError = 0;
          std::unique_ptr<Thread> transfer = sync.CreateThread(
              [&, window] {
                for (uintptr_t i = 2; i <= 41; ++i) {
                  answered += ui.SendRequest(window, kRecord, i) ? 1 : 0;
                }
                return 0u;
              },
              &innerError);
          if (!transfer || transfer->Wait(60000) != win::kWaitObject0) return 1u;
          answered += ui.SendRequest(window, kRecord, 42) ? 1 : 0;
          return ui.SendRequest(window, kEnd, 3) ? 0u : 1u;
        },
        &error);
  };
  EXPECT_EQ(ui.RunModalDialog(CONTRACT_DIALOG, 0, serving), 3);
  ASSERT_TRUE(worker);
  ui.DispatchMessagesUntilEnded(*worker);
  uint32_t code = 7;
  EXPECT_TRUE(worker->ExitCode(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(answered, 42);
  ASSERT_EQ(serving.values.size(), 42u);
  for (size_t i = 0; i < serving.values.size(); ++i) {
    EXPECT_EQ(serving.values[i], i + 1) << "in the order sent";
    EXPECT_EQ(serving.threads[i], sync.CurrentThreadId()) << "on the dialog's thread";
  }
}

TEST_F(UiThreadsContract, AWorkerEndsAModalDialogThatShowsProgress) {
  Serving serving(sync);
  std::unique_ptr<Thread> worker;
  serving.onInit = [&](Dialog& dialog) {
    dialog.SetIcons(IDI_PREREQ);
    dialog.SetProgressRange(CONTRACT_PROGRESS, 6);
    dialog.SetProgressPosition(CONTRACT_PROGRESS, 5);
    dialog.PaintNow();
    const WindowHandle window = dialog.Window();
    uint32_t error = 0;
    worker = sync.CreateThread(
        [this, window] {
          ui.SendRequest(window, kRecord, 7);
          return ui.SendRequest(window, kEnd, 9) ? 0u : 1u;
        },
        &error);
  };
  // The dialog holds a progress bar: its class is registered before the dialog is made.
  EXPECT_EQ(ui.RunModalDialog(CONTRACT_DIALOG, 0, serving), 9);
  ASSERT_TRUE(worker);
  ui.DispatchMessagesUntilEnded(*worker);
  uint32_t code = 7;
  EXPECT_TRUE(worker->ExitCode(&code));
  EXPECT_EQ(code, 0u) << "the end request was handled";
  EXPECT_EQ(serving.values, std::vector<uintptr_t>{7});
}

TEST_F(UiThreadsContract, OwnersAndTheTaskbar) {
  Serving first(sync);
  Serving second(sync);
  const WindowHandle owner = ui.CreateModelessDialog(CONTRACT_DIALOG, 0, first);
  const WindowHandle owned = ui.CreateModelessDialog(CONTRACT_DIALOG, owner, second);
  ASSERT_NE(owned, 0u);
  EXPECT_EQ(ui.ParentOrOwner(owned), owner);
  EXPECT_EQ(ui.ParentOrOwner(owner), 0u);
  EXPECT_EQ(ui.CreateModelessDialog(399, 0, first), 0u) << "no such dialog";

  // Windows 7 and later have the taskbar interface.
  std::unique_ptr<TaskbarList> taskbar = ui.CreateTaskbarList();
  ASSERT_TRUE(taskbar);
  taskbar->SetProgressValue(owner, 3, 6);
  taskbar->SetProgressState(owner, win::kTbpfNoProgress);

  EXPECT_TRUE(ui.SendRequest(owned, kDestroy, 0));
  EXPECT_TRUE(ui.SendRequest(owner, kDestroy, 0));
  EXPECT_FALSE(ui.IsWindow(owned));
  EXPECT_FALSE(ui.IsWindow(owner));
}

}  // namespace
}  // namespace prereq::contract
