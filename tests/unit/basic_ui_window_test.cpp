#include "ui/basic_ui_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "fakes/fake_platform.h"
#include "resources/resource_ids.h"
#include "text_util.h"

namespace prereq {
namespace {

using fake::FakeDialog;
using fake::FakeUserInterface;
using testing::Narrow;

fake::DialogLayout BasicUiLayout() {
  fake::DialogLayout layout;
  layout.width = 425;
  layout.height = 114;
  layout.items = {{IDC_PROGRESS, {10, 50, 318, 71}},
                  {win::kIdCancel, {332, 49, 407, 72}},
                  {IDC_STATUS_LINE, {10, 32, 394, 45}}};
  return layout;
}

// The passes as the engine runs them: the step count, then a step per action with a look at
// the cancel flag before each, then Finish (also after a cancel, as in the install pass).
class ScriptedPasses final : public PassRunner {
 public:
  uint64_t steps = 6;
  std::vector<Text> statuses = {u"Downloading A", u"Downloading B", u"Installing A",
                                u"Installing B", u"Installing C"};
  bool rebootInitiated = false;
  bool mandatoryPresent = true;
  // Runs after each step (its index): a download reporting its bytes, say.
  std::function<void(ProgressSink&, size_t)> afterStep;
  // How long the last step takes after a cancel, so that Run has to wait for it.
  std::chrono::milliseconds lingerAfterCancel{0};

  std::atomic<bool> ran{false};
  std::atomic<bool> ended{false};
  std::atomic<int> rechecks{0};
  std::atomic<int> sessionEndings{0};
  int stepsTaken = 0;
  bool sawCancel = false;
  std::thread::id worker;
  std::thread::id sessionEndingThread;

  void RunAllPasses(ProgressSink& sink) override {
    ran = true;
    worker = std::this_thread::get_id();
    EXPECT_FALSE(sink.IsPaused());
    sink.SetStepCount(steps);
    for (const Text& status : statuses) {
      if (sink.IsCancelled()) {
        sawCancel = true;
        std::this_thread::sleep_for(lingerAfterCancel);
        break;
      }
      sink.Step(status);
      if (afterStep) afterStep(sink, static_cast<size_t>(stepsTaken));
      ++stepsTaken;
    }
    sink.Finish();
    ended = true;
  }
  bool RebootInitiated() override { return rebootInitiated; }
  void Recheck() override {
    ++rechecks;
    if (duringRecheck) duringRecheck();
  }
  std::function<void()> duringRecheck;
  bool AllMandatoryPresent() override { return mandatoryPresent; }
  void SetSessionEnding() override {
    ++sessionEndings;
    sessionEndingThread = std::this_thread::get_id();
  }
};

class BasicUiWindowTest : public ::testing::Test {
 protected:
  BasicUiWindowTest() {
    ui().AddDialog(IDD_BASIC_UI, BasicUiLayout());
    // The modal loop answers the worker's requests until the window ends.
    ui().modalWait = std::chrono::seconds(10);
  }
  FakeUserInterface& ui() { return world.ui; }
  int32_t Run() {
    BasicUiWindow window({world.ui, world.sync, world.process, os, world.com});
    return window.Run(passes, u"Prerequisite chainer Setup");
  }
  FakeDialog& Shown() { return *world.ui.last; }
  const FakeDialog::Item& Status() { return Shown().items[IDC_STATUS_LINE]; }
  const FakeDialog::Item& Bar() { return Shown().items[IDC_PROGRESS]; }

  fake::FakePlatform world;
  OsFacts os{world.systemInfo};
  ScriptedPasses passes;
  const std::thread::id main = std::this_thread::get_id();
};

TEST_F(BasicUiWindowTest, ShowsEveryStepOnTheBarTheStatusLineAndTheTaskbarButton) {
  ui().active = 42;  // owned by the thread's active window, whose owner is top-level
  ui().parentOrOwner[42] = 41;
  EXPECT_EQ(Run(), kBasicUiAllPresent);

  ASSERT_EQ(ui().shown.size(), 1u);
  EXPECT_EQ(ui().shown[0].dialogId, uint32_t{IDD_BASIC_UI});
  EXPECT_EQ(ui().shown[0].owner, 42u);
  EXPECT_EQ(Shown().caption, u"Prerequisite chainer Setup");
  EXPECT_EQ(Shown().iconId, uint32_t{IDI_PREREQ});
  EXPECT_EQ(Shown().focused, win::kIdCancel) << "the focus starts on Cancel";
  EXPECT_EQ(Status().texts, (std::vector<Text>{u"Preparing...", u"Downloading A", u"Downloading B",
                                               u"Installing A", u"Installing B", u"Installing C"}));
  // A range of n + 1 steps of 1000 units: the bar stops one step short of its end.
  EXPECT_EQ(Bar().progressMax, 6000u);
  EXPECT_EQ(Bar().positions, (std::vector<uint32_t>{0, 1000, 2000, 3000, 4000, 5000}));

  std::vector<std::pair<uint64_t, uint64_t>> values;
  std::vector<uint32_t> states;
  for (const auto& call : ui().taskbarCalls) {
    EXPECT_EQ(call.window, 41u) << "the top-level window's button";
    EXPECT_EQ(call.thread, main) << "the taskbar is called from the window's own thread";
    if (call.isState) {
      states.push_back(call.state);
    } else {
      EXPECT_TRUE(states.empty()) << "no value after the progress was taken off";
      values.emplace_back(call.completed, call.total);
    }
  }
  EXPECT_EQ(values, (std::vector<std::pair<uint64_t, uint64_t>>{
                        {1000, 6000}, {2000, 6000}, {3000, 6000}, {4000, 6000}, {5000, 6000}}));
  // At Finish, and again as the window object goes.
  EXPECT_EQ(states, (std::vector<uint32_t>{win::kTbpfNoProgress, win::kTbpfNoProgress}));

  EXPECT_NE(passes.worker, main) << "the passes run on a worker";
  for (std::thread::id thread : ui().requestThreads) EXPECT_EQ(thread, main);
  EXPECT_EQ(ui().unansweredSends, 0);
  EXPECT_TRUE(passes.ended) << "Run returns after the worker";
}

// "Downloading B" resumes at 40,000 of 100,000 bytes and reports every 500 bytes, 30 ms apart.
void DownloadB(fake::FakeClock& clock, ProgressSink& sink, size_t step) {
  if (step != 1) return;
  for (uint64_t received = 40000; received <= 100000; received += 500) {
    sink.ShowDownload(received, 100000);
    clock.Pass(30, [] { return false; });
  }
}

std::vector<Text> DownloadTexts(const FakeDialog::Item& status) {
  std::vector<Text> texts;
  for (const Text& text : status.texts) {
    if (text.rfind(u"Downloading B:", 0) == 0) texts.push_back(text);
  }
  return texts;
}

TEST_F(BasicUiWindowTest, ADownloadMovesTheBarWithinItsStepAndNamesItsBytes) {
  passes.afterStep = [this](ProgressSink& sink, size_t step) {
    DownloadB(world.sync.clock, sink, step);
  };
  EXPECT_EQ(Run(), kBasicUiAllPresent);

  const std::vector<Text> texts = DownloadTexts(Status());
  // 121 reports over 3.6 s: at most one every 100 ms reaches the window.
  EXPECT_LE(texts.size(), 37u);
  EXPECT_GE(texts.size(), 30u);
  EXPECT_EQ(texts.front(), u"Downloading B: 39.0 KB of 97.6 KB") << "a resume starts on disk";
  // The speed and the time left once the speed has settled (3 s), never before; at the end
  // nothing is left.
  EXPECT_EQ(texts[10].find(u"/s"), Text::npos);
  EXPECT_EQ(texts[texts.size() - 2], u"Downloading B: 95.7 KB of 97.6 KB (16.2 KB/s, 1 s left)");
  EXPECT_EQ(texts.back(), u"Downloading B: 97.6 KB of 97.6 KB (16.2 KB/s)");

  // The bar: step 2 of 6 from the part file's share on, rising within the step, then step 3.
  const std::vector<uint32_t>& positions = Bar().positions;
  const auto first = std::find(positions.begin(), positions.end(), 2400u);
  ASSERT_NE(first, positions.end());
  EXPECT_EQ(*(first - 1), 2000u) << "the step's own position comes first";
  const auto last = std::find(first, positions.end(), 3000u);
  ASSERT_NE(last, positions.end());
  EXPECT_TRUE(std::is_sorted(first, last + 1));
  EXPECT_GE(*(last - 1), 2900u);
  EXPECT_EQ(positions.back(), 5000u) << "the steps end where they always ended";
  // The taskbar button follows the bar.
  std::vector<uint32_t> values;
  for (const auto& call : ui().taskbarCalls) {
    if (!call.isState) {
      EXPECT_EQ(call.total, 6000u);
      values.push_back(static_cast<uint32_t>(call.completed));
    }
  }
  EXPECT_EQ(values, std::vector<uint32_t>(positions.begin() + 1, positions.end()));
}

TEST_F(BasicUiWindowTest, TheSpeedGoesWhereTheLineIsTooNarrow) {
  passes.afterStep = [this](ProgressSink& sink, size_t step) {
    DownloadB(world.sync.clock, sink, step);
  };
  ui().user = [](FakeDialog& dialog) { dialog.charWidth = 10; };  // 38 characters fit
  EXPECT_EQ(Run(), kBasicUiAllPresent);
  const std::vector<Text> texts = DownloadTexts(Status());
  ASSERT_FALSE(texts.empty());
  for (const Text& text : texts) EXPECT_EQ(text.find(u"/s"), Text::npos) << Narrow(text);
  EXPECT_EQ(texts.back(), u"Downloading B: 97.6 KB of 97.6 KB");
}

// The user presses Cancel while the final re-check searches: the work was over, so the
// re-check's verdict is the window's, and the run neither searches again nor logs a cancel.
TEST_F(BasicUiWindowTest, ACancelDuringTheFinalRecheckKeepsTheRechecksVerdict) {
  for (const bool present : {true, false}) {
    fake::FakePlatform platform;
    platform.ui.AddDialog(IDD_BASIC_UI, BasicUiLayout());
    platform.ui.modalWait = std::chrono::seconds(10);
    OsFacts facts{platform.systemInfo};
    ScriptedPasses scripted;
    scripted.mandatoryPresent = present;
    WindowHandle shown = 0;
    std::atomic<bool> clickNow{false};
    platform.ui.user = [&](FakeDialog& dialog) { shown = dialog.handle; };
    platform.ui.afterRequest = [&](FakeDialog& dialog) {
      if (clickNow.exchange(false)) dialog.Click(win::kIdCancel);
    };
    scripted.duringRecheck = [&] {
      clickNow = true;
      platform.ui.SendRequest(shown, 99, 0);  // the click comes while the search runs
    };
    BasicUiWindow window({platform.ui, platform.sync, platform.process, facts, platform.com});
    EXPECT_EQ(window.Run(scripted, u"T"), present ? kBasicUiAllPresent : kBasicUiMandatoryMissing);
    EXPECT_TRUE(window.IsCancelled()) << "the click was seen";
    EXPECT_EQ(platform.ui.last->endCode, kBasicUiStopped) << "the window went at once";
    EXPECT_EQ(scripted.rechecks, 1);
  }
}

TEST_F(BasicUiWindowTest, EndCodesAfterThePasses) {
  const struct {
    bool reboot;
    bool mandatoryPresent;
    int32_t code;
    int rechecks;
  } cases[] = {
      {false, true, kBasicUiAllPresent, 1},
      {false, false, kBasicUiMandatoryMissing, 1},
      {true, true, kBasicUiStopped, 0},  // a reboot was asked for: no re-check
      {true, false, kBasicUiStopped, 0},
  };
  for (const auto& c : cases) {
    fake::FakePlatform platform;
    platform.ui.AddDialog(IDD_BASIC_UI, BasicUiLayout());
    platform.ui.modalWait = std::chrono::seconds(10);
    OsFacts facts{platform.systemInfo};
    ScriptedPasses scripted;
    scripted.rebootInitiated = c.reboot;
    scripted.mandatoryPresent = c.mandatoryPresent;
    BasicUiWindow window({platform.ui, platform.sync, platform.process, facts, platform.com});
    EXPECT_EQ(window.Run(scripted, u"T"), c.code) << c.reboot << c.mandatoryPresent;
    EXPECT_EQ(scripted.rechecks, c.rechecks) << c.reboot << c.mandatoryPresent;
    EXPECT_EQ(scripted.stepsTaken, 5);
  }
}

TEST_F(BasicUiWindowTest, CancelEndsTheWindowAtOnceAndThePassesAtTheirNextLook) {
  passes.lingerAfterCancel = std::chrono::milliseconds(100);
  // Cancel, Escape and the close box all send IDCANCEL: clicked once the second step shows.
  ui().afterRequest = [](FakeDialog& dialog) {
    if (dialog.items[IDC_STATUS_LINE].texts.size() == 3) dialog.Click(win::kIdCancel);
  };
  EXPECT_EQ(Run(), kBasicUiStopped);
  EXPECT_TRUE(passes.sawCancel);
  EXPECT_EQ(passes.stepsTaken, 2);
  EXPECT_TRUE(passes.ended) << "Run waits for the worker, however long its last step takes";
  // The Finish that comes after the cancel changes nothing on the screen.
  EXPECT_EQ(Status().texts.back(), u"Downloading B");
  EXPECT_EQ(Bar().positions.back(), 2000u);
  EXPECT_EQ(ui().unansweredSends, 0);
}

TEST_F(BasicUiWindowTest, TheEndOfTheSessionReachesTheEngineFromTheWindowsThread) {
  ui().user = [](FakeDialog& dialog) {
    dialog.EndSession(false);  // called off: the session goes on
    dialog.EndSession(true);
  };
  EXPECT_EQ(Run(), kBasicUiAllPresent);
  EXPECT_EQ(passes.sessionEndings, 1);
  EXPECT_EQ(passes.sessionEndingThread, main);
}

TEST_F(BasicUiWindowTest, NoPassRunsWhenTheWindowOrItsWorkerCannotBeMade) {
  {
    fake::FakePlatform platform;  // dialog 216 is missing
    OsFacts facts{platform.systemInfo};
    ScriptedPasses scripted;
    BasicUiWindow window({platform.ui, platform.sync, platform.process, facts, platform.com});
    EXPECT_EQ(window.Run(scripted, u"T"), kBasicUiNotShown);
    EXPECT_FALSE(scripted.ran);
    EXPECT_EQ(platform.sync.threadsCreated, 0);
  }
  world.sync.failCreateThread = 8;
  EXPECT_EQ(Run(), kBasicUiNotShown);
  EXPECT_FALSE(passes.ran);
}

TEST_F(BasicUiWindowTest, WithoutTheTaskbarInterfaceOnlyTheButtonShowsNoProgress) {
  OsVersionRecord vista = world.systemInfo.GetVersionEx();
  vista.majorVersion = 6;
  vista.minorVersion = 0;
  for (bool older : {true, false}) {
    fake::FakePlatform platform;
    platform.ui.AddDialog(IDD_BASIC_UI, BasicUiLayout());
    platform.ui.modalWait = std::chrono::seconds(10);
    if (older) {
      platform.systemInfo.SetVersion(vista);
    } else {
      platform.ui.taskbarAvailable = false;  // Windows 7 that will not make it
    }
    OsFacts facts{platform.systemInfo};
    ScriptedPasses scripted;
    {
      BasicUiWindow window({platform.ui, platform.sync, platform.process, facts, platform.com});
      EXPECT_EQ(window.Run(scripted, u"T"), kBasicUiAllPresent);
    }
    EXPECT_TRUE(platform.ui.taskbarCalls.empty());
    EXPECT_EQ(platform.ui.last->items[IDC_PROGRESS].positions.back(), 5000u);
  }
}

}  // namespace
}  // namespace prereq
