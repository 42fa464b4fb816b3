#include "ui/preparing_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "fakes/fake_platform.h"
#include "resources/resource_ids.h"
#include "ui/message_pump.h"

namespace prereq {
namespace {

using fake::FakeDialog;

class PreparingWindowTest : public ::testing::Test {
 protected:
  PreparingWindowTest() {
    fake::DialogLayout layout;
    layout.width = 291;
    layout.height = 111;
    layout.items = {{IDC_PREPARING_TEXT, {20, 32, 264, 45}}};
    world.ui.AddDialog(IDD_PREPARING, layout);
    world.process.modulePath = u"C:\\pkg\\prereq.exe";
    world.files.SetFileVersion(u"C:\\pkg\\prereq.exe", 0x10000, 0, u"Quillon Demo");
  }
  FakeDialog& Shown() { return *world.ui.modeless.at(0); }

  fake::FakePlatform world;
  SetupTitle title{world.versionInfo, world.process};
  PreparingWindow window{world.ui, world.process, world.sync, title};
};

TEST_F(PreparingWindowTest, OneWindowShowsEachTextUnderTheSetupTitleUntilClosed) {
  world.ui.active = 42;
  world.ui.visibleWindows[42] = {100, 100, 701, 501};
  window.ShowStatus(kStringPreparing);
  window.ShowStatus(kStringSearching);
  ASSERT_EQ(world.ui.shown.size(), 1u) << "made on first use only";
  EXPECT_EQ(world.ui.shown[0].owner, 42u);
  EXPECT_EQ(Shown().caption, u"Quillon Demo Setup");
  // The first text and the title are there before the window first shows.
  EXPECT_EQ(Shown().items[IDC_PREPARING_TEXT].texts,
            (std::vector<Text>{u"Preparing...", u"Preparing...", u"Searching for prerequisites..."}));
  EXPECT_EQ(Shown().iconId, uint32_t{IDI_PREREQ});
  EXPECT_EQ(Shown().window.left, 100 + (601 - 291) / 2) << "centred on its owner";
  EXPECT_GE(Shown().paints, 2) << "painted at once: its thread may not dispatch for a while";

  const WindowHandle handle = Shown().handle;
  window.Close();
  EXPECT_TRUE(Shown().destroyed);
  EXPECT_FALSE(world.ui.IsWindow(handle));
  window.Close();  // nothing left to close
  window.ShowStatus(kStringSearching);
  EXPECT_EQ(world.ui.shown.size(), 2u) << "a closed window is made again";
}

TEST_F(PreparingWindowTest, AnotherThreadShowsAndClosesWhileTheMakerDispatches) {
  window.ShowStatus(kStringPreparing);
  std::thread::id worker;
  RunWithMessagePump(world.sync, world.ui, [&] {
    worker = std::this_thread::get_id();
    window.ShowStatus(kStringSearching);
    window.Close();
  });
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(Shown().items[IDC_PREPARING_TEXT].text, u"Searching for prerequisites...");
  EXPECT_TRUE(Shown().destroyed) << "destroyed by its own thread on request";
  for (std::thread::id thread : world.ui.requestThreads)
    EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(world.ui.unansweredSends, 0);
  EXPECT_EQ(world.ui.pumps, 1);
}

TEST_F(PreparingWindowTest, AWindowThatCannotBeMadeShowsNothingAndClosesNothing) {
  fake::FakePlatform bare;  // no dialog 201
  SetupTitle bareTitle{bare.versionInfo, bare.process};
  PreparingWindow none{bare.ui, bare.process, bare.sync, bareTitle};
  none.ShowStatus(kStringPreparing);
  none.Close();
  EXPECT_TRUE(bare.ui.modeless.empty());
}

TEST(SetupTitleTest, TheProductNameOrElseTheChainersPath) {
  fake::FakePlatform world;
  world.process.modulePath = u"C:\\pkg\\prereq.exe";
  world.files.SetFileVersion(u"C:\\pkg\\prereq.exe", 0x10000, 0, u"Quillon Demo");
  EXPECT_EQ(MakeSetupTitle(world.versionInfo, world.process, u"C:\\pkg\\prereq.exe"),
            u"Quillon Demo Setup");
  world.files.SetFileVersion(u"C:\\pkg\\plain.exe", 0x10000, 0);  // no ProductName
  EXPECT_EQ(MakeSetupTitle(world.versionInfo, world.process, u"C:\\pkg\\plain.exe"),
            u"C:\\pkg\\plain.exe Setup");
  EXPECT_EQ(MakeSetupTitle(world.versionInfo, world.process, u"C:\\pkg\\missing.exe"),
            u"C:\\pkg\\missing.exe Setup");

  SetupTitle title{world.versionInfo, world.process};
  EXPECT_EQ(title.Get(), u"Quillon Demo Setup");
  world.files.SetFileVersion(u"C:\\pkg\\prereq.exe", 0x10000, 0, u"Renamed");
  EXPECT_EQ(title.Get(), u"Quillon Demo Setup") << "kept for the run";
}

TEST(MessagePumpTest, TheJobRunsOnAWorkerUnlessNoneCanBeMade) {
  fake::FakePlatform world;
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id ranOn;
  RunWithMessagePump(world.sync, world.ui, [&] { ranOn = std::this_thread::get_id(); });
  EXPECT_NE(ranOn, here);
  EXPECT_EQ(world.ui.pumps, 1);

  world.sync.failCreateThread = 8;
  RunWithMessagePump(world.sync, world.ui, [&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, here) << "the search still runs";
  EXPECT_EQ(world.ui.pumps, 1);
}

}  // namespace
}  // namespace prereq
