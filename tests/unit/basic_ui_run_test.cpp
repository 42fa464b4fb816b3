// The run in basic-UI mode: the progress window runs the passes, and its end code, or its
// failure to appear, becomes the chainer's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/chainer_app.h"
#include "fakes/fake_platform.h"
#include "resources/resource_ids.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::LogMessages;
using testing::U;
using testing::Utf16File;

constexpr char16_t kSetup[] = u"C:\\T\\X\\a.exe";
constexpr char16_t kMarker[] = u"C:\\T\\X\\installed.txt";
constexpr char16_t kLog[] = u"C:\\T\\X\\setup.log";

struct Case {
  const char* name;
  bool window;          // dialog 216 can be made
  bool cancel;          // the user cancels as the bar gets its range
  bool installs;        // the setup leaves what the search looks for
  const char* options;  // of the prerequisite
  int32_t result;
  size_t launches;
  bool presentAtCancel = false;  // what the search looks for is there when the user cancels
};

class BasicUiRunTest : public ::testing::TestWithParam<Case> {};

TEST_P(BasicUiRunTest, TheWindowsEndGivesTheResult) {
  const Case& c = GetParam();
  fake::FakePlatform world;
  world.process.modulePath = u"C:\\T\\X\\setup.exe";
  world.files.AddFolder(u"C:\\T\\X");
  world.files.AddFile(kSetup, "MZ");
  // Every worker that calls the shell, the search's and the passes', has COM (this thread is
  // the entry's to set up).
  std::vector<bool> comAtShellCalls;
  const std::thread::id main = std::this_thread::get_id();
  world.shell.onCall = [&] {
    if (std::this_thread::get_id() != main) comAtShellCalls.push_back(world.com.InitialisedHere());
  };
  world.shell.SetFolder(win::kCsidlAppData, u"C:\\Users\\u\\AppData\\Roaming");
  world.shell.SetProgram(kSetup, [&](const ShellExecuteInfo&) {
    if (c.installs) world.files.AddFile(kMarker, "");
    return 0u;
  });
  if (c.window) {
    fake::DialogLayout layout;
    layout.width = 425;
    layout.height = 114;
    layout.items = {{IDC_PROGRESS, {10, 50, 318, 71}}, {IDC_STATUS_LINE, {10, 32, 394, 45}}};
    world.ui.AddDialog(IDD_BASIC_UI, layout);
    world.ui.modalWait = std::chrono::seconds(10);
  }
  if (c.cancel) {
    world.ui.afterRequest = [&](fake::FakeDialog& dialog) {
      if (c.presentAtCancel) world.files.AddFile(kMarker, "");
      dialog.Click(win::kIdCancel);
    };
  }
  world.files.AddFile(
      u"C:\\T\\X\\setup.ini",
      Utf16File(U(std::string("[GeneralOptions]\r\nOptions=b\r\n[PREREQUISITES]\r\nApp1=A\r\n"
                              "[A]\r\nSetupFile=C:\\T\\X\\a.exe\r\nSearchType1=0\r\n"
                              "SearchString1=C:\\T\\X\\installed.txt\r\nSearchType2=0\r\n"
                              "SearchString2=[AppDataFolder]x.txt\r\nOperator=1\r\nOptions=") +
                  c.options + "\r\n[PREREQ_CHAINER]\r\nLogFile=C:\\T\\X\\setup.log\r\n")));
  ChainerLog log{world.files, world.systemInfo, world.sync};
  int32_t result = 99;
  {
    ChainerApp app(world.Get(), log);
    app.Run();
    result = app.ResultCode();
  }
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(world.shell.launched.size(), c.launches);
  const std::vector<Text> lines = LogMessages(world.files, kLog);
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), u"Starting installing prerequisites in basic UI mode."),
      lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      u"After running prerequisites we have:  Reboot was required=false"),
            lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), u"Installing prerequisites was canceled.") !=
                lines.end(),
            c.cancel);
  EXPECT_GE(comAtShellCalls.size(), 1u + c.launches) << "the search and each launch";
  EXPECT_EQ(std::count(comAtShellCalls.begin(), comAtShellCalls.end(), false), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BasicUiRunTest,
    ::testing::Values(Case{"AllPresent", true, false, true, "m", 0, 1},
                      Case{"MandatoryMissing", true, false, false, "m", 1, 1},
                      Case{"OptionalMissing", true, false, false, "", 0, 1},
                      // A cancel leaves the main setup no doubt: a mandatory one is missing.
                      Case{"CancelledMandatory", true, true, true, "m", 1, 0},
                      Case{"CancelledOptional", true, true, true, "", 0, 0},
                      // Judged by what is there when the user cancels: something else installed
                      // the mandatory one meanwhile.
                      Case{"CancelledWhenAlreadyPresent", true, true, false, "m", 0, 0, true},
                      // A window that cannot be made runs nothing: the result says what is
                      // still missing rather than "nothing left to do".
                      Case{"NoWindowMandatory", false, false, true, "m", 1, 0},
                      Case{"NoWindowOptional", false, false, true, "", 0, 0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace prereq
