/*
 * Checks when a restart is requested from Windows and what has to happen before it. RequestReboot
 * decides by silent mode and the answer to a question, while RestartMachine is called directly
 * where the attempt itself is the subject. Both work on a fake platform that records privilege
 * requests, ended processes and restart requests, and whose failures are switched on by its
 * fields. Most tests compare those records as well as the result.
 */
#include "reboot/machine_restart.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fakes/fake_platform.h"

namespace prereq {
namespace {

using Requests = std::vector<std::pair<uint32_t, uint32_t>>;
const Requests kOneRestart = {{6u, 0x80040002u}};  // reboot, forced; planned installation

// A question answered as scripted, counting how often it was shown.
class ScriptedQuestion final : public RebootQuestion {
 public:
  explicit ScriptedQuestion(bool yes) : yes_(yes) {}
  int asked = 0;
  bool AskToRestart() override {
    ++asked;
    return yes_;
  }

 private:
  bool yes_;
};

class RestartTest : public ::testing::Test {
 protected:
  // A null question stands for a run that has no window to ask in.
  RebootServices Services(RebootQuestion* question) {
    return RebootServices{world.process, os, formatter, question};
  }

  // os and formatter are built from world, so world has to be declared before them.
  fake::FakePlatform world;
  OsFacts os{world.systemInfo};
  ValueFormatter formatter{world.Get()};
};

// The question would answer no, so a restart shows that the answer was not used, and the count
// shows that it was not even asked.
TEST_F(RestartTest, SilentModeRestartsWithoutAskingWithTheShutdownPrivilege) {
  ScriptedQuestion question(false);
  EXPECT_EQ(RequestReboot(Services(&question), /*silent=*/true), RebootOutcome::Restarting);
  EXPECT_EQ(question.asked, 0);
  EXPECT_EQ(world.process.privilegeRequests, std::vector<Text>{u"SeShutdownPrivilege"});
  EXPECT_EQ(world.process.exitWindowsRequests, kOneRestart);
}

TEST_F(RestartTest, OutsideSilentModeOnlyAnExplicitYesRestarts) {
  ScriptedQuestion yes(true);
  EXPECT_EQ(RequestReboot(Services(&yes), false), RebootOutcome::Restarting);
  EXPECT_EQ(yes.asked, 1);
  EXPECT_EQ(world.process.exitWindowsRequests, kOneRestart);

  // The accepted restart above is recorded already; without clearing, the check for no requests at
  // the end would fail.
  world.process.exitWindowsRequests.clear();
  // No, a question closed otherwise or never shown, and no window to ask in at all.
  ScriptedQuestion noAnswer(false);
  for (RebootQuestion* question :
       {static_cast<RebootQuestion*>(&noAnswer), static_cast<RebootQuestion*>(nullptr)}) {
    EXPECT_EQ(RequestReboot(Services(question), false), RebootOutcome::Refused);
  }
  EXPECT_EQ(noAnswer.asked, 1);
  EXPECT_TRUE(world.process.exitWindowsRequests.empty());
}

TEST_F(RestartTest, WithoutThePrivilegeOrWithoutWindowsConsentingNothingRestarts) {
  world.process.privilegeError = win::kErrorNotAllAssigned;
  EXPECT_EQ(RequestReboot(Services(nullptr), true), RebootOutcome::Failed)
      << "a failed restart is no refusal";
  EXPECT_TRUE(world.process.exitWindowsRequests.empty()) << "no request without the privilege";

  // The privilege is now granted and Windows declines. The request is still recorded, which tells
  // this failure from the one above, where none was made.
  world.process.privilegeError = 0;
  world.process.exitWindowsAccepted = false;
  EXPECT_FALSE(RestartMachine(Services(nullptr)));
  EXPECT_EQ(world.process.exitWindowsRequests, kOneRestart);
}

TEST_F(RestartTest, TheWindows9xFamilyEndsItsShellFirstWithoutAPrivilege) {
  world.systemInfo.SetVersionWord(0xC0000A04u);  // Windows 98: the high bit marks the family
  world.systemInfo.SetWow64(false);
  // Processes 10 and 14 are shells in the Windows folder. 11 lies in another folder, 13 is another
  // file and 12 cannot be ended, so 14 shows that the loop goes on after a failure.
  world.process.processes = {{10, u"C:\\WINDOWS\\EXPLORER.EXE"},
                             {11, u"C:\\Other\\explorer.exe"},
                             {12, u"C:\\windows\\explorer.exe"},
                             {13, u"C:\\windows\\system\\kernel32.dll"},
                             {14, u"C:\\windows\\explorer.exe"}};
  world.process.unkillable = {12};
  world.process.exitWindowsAccepted = false;

  EXPECT_FALSE(RestartMachine(Services(nullptr)));
  EXPECT_EQ(world.process.terminated, (std::vector<uint32_t>{10, 14}))
      << "every shell of the Windows folder, whatever its case, one failure not stopping it";
  EXPECT_TRUE(world.process.privilegeRequests.empty());
  EXPECT_EQ(world.process.exitWindowsRequests, kOneRestart);

  world.process.snapshotWorks = false;
  world.process.exitWindowsAccepted = true;
  EXPECT_TRUE(RestartMachine(Services(nullptr))) << "no process list: restart all the same";
}

}  // namespace
}  // namespace prereq
