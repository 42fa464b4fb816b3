/*
 * Checks that a program is registered to start again at logon, as a scheduled task where that
 * works and as a Run value otherwise. The first tests call the functions that build names, command
 * lines and the account directly. The later ones run RegisterForResume against a fake platform and
 * then look at which tasks, services and registry values it left behind. A task needs Vista or
 * later, initialised COM and a scheduler that accepts the name, so a test sets these up before it
 * registers.
 */
#include "reboot/resume_registration.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

TEST(ResumeRegistrationTest, TheRunValueNameIsThePathOrItsLast79Characters) {
  const Text path79 = u"C:\\" + Text(72, u'a') + u".exe";
  ASSERT_EQ(path79.size(), 79u);
  EXPECT_EQ(RunValueName(path79), path79);
  // One character over the limit: the cut drops the front, here the D, so the end of the path with
  // the file name survives.
  const Text path80 = u"D" + path79;
  EXPECT_EQ(RunValueName(path80), path79);
  const Text path100 = u"C:\\" + Text(91, u'x') + u"\\s.exe";
  ASSERT_EQ(path100.size(), 100u);
  // 100 characters less the 79 kept leaves 21 to skip.
  EXPECT_EQ(RunValueName(path100), path100.substr(21));
  EXPECT_EQ(RunValueName(u"C:\\s.exe"), u"C:\\s.exe");
}

// The rows also pin what must not be doubled: a blank that already leads the parameters, and
// quotes already around the path. Empty parameters leave no trailing blank.
TEST(ResumeRegistrationTest, TheRunValueDataQuotesAPathWithABlankAndAddsTheParameters) {
  const struct {
    const char16_t* path;
    const char16_t* parameters;
    const char16_t* data;
  } cases[] = {
      {u"C:\\app\\setup.exe", u"/resume", u"C:\\app\\setup.exe /resume"},
      {u"C:\\app\\setup.exe", u" /resume", u"C:\\app\\setup.exe /resume"},
      {u"C:\\app\\setup.exe", u"", u"C:\\app\\setup.exe"},
      {u"C:\\My App\\setup.exe", u"/resume", u"\"C:\\My App\\setup.exe\" /resume"},
      {u"\"C:\\My App\\setup.exe\"", u"/resume", u"\"C:\\My App\\setup.exe\" /resume"},
      // Unquoted, Windows would look for "C:\My.exe" first.
      {u"C:\\My App\\setup.exe", u"", u"\"C:\\My App\\setup.exe\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunValueData(c.path, c.parameters), c.data) << Narrow(c.path);
  }
}

TEST(ResumeRegistrationTest, TheTaskIsNamedAfterThePathAndRunsItQuoted) {
  // The colon and the backslash each become an underscore, while blanks and dots stay, so the name
  // still has the dot of .exe that a scheduler may reject.
  EXPECT_EQ(ResumeTaskName(u"C:\\My App\\setup.exe"), u"C__My App_setup.exe.job");
  EXPECT_EQ(ResumeTaskName(u"\"a/b*c?d<e>f|g\""), u"_a_b_c_d_e_f_g_.job");
  EXPECT_EQ(ResumeTaskApplication(u"C:\\My App\\setup.exe"), u"\"C:\\My App\\setup.exe\"");
  EXPECT_EQ(ResumeTaskApplication(u"\"C:\\a.exe\""), u"\"C:\\a.exe\"");
  EXPECT_EQ(ResumeTaskApplication(u""), u"");
}

TEST(ResumeRegistrationTest, TheAccountIsTheDomainAndTheUser) {
  fake::FakeEnvironment environment;
  environment.userName = u"maker";
  environment.SetVariable(u"USERDOMAIN", u"WORKGROUP");
  EXPECT_EQ(ResumeAccount(environment), u"WORKGROUP\\maker");
  environment.userName = u"";
  EXPECT_EQ(ResumeAccount(environment), u"WORKGROUP\\");
  environment.userName = u"maker";
  // A domain that does not fit counts as empty rather than being cut short, so the result equals
  // that of the unset variable below.
  environment.SetVariable(u"USERDOMAIN", Text(100, u'D'));
  EXPECT_EQ(ResumeAccount(environment), u"\\maker") << "too long for its buffer";
  environment.UnsetVariable(u"USERDOMAIN");
  EXPECT_EQ(ResumeAccount(environment), u"\\maker");
}

class RegisterTest : public ::testing::Test {
 protected:
  RegisterTest() {
    // Spelled in other case than the USERDOMAIN set above; both tests get their domain, so the
    // lookup must ignore case.
    world.environment.SetVariable(u"UserDomain", u"PC");
    world.environment.userName = u"maker";
    LocalTime utc;
    utc.year = 2024;
    utc.month = 2;
    utc.day = 29;
    utc.hour = 23;
    utc.minute = 59;
    world.systemInfo.SetUtcTime(utc);
  }
  bool Register(TextView path, TextView parameters) {
    return RegisterForResume(world.Get(), os, path, parameters);
  }
  // The Run value's text, without its terminator; "(none)" when there is none.
  Text RunValue(TextView name) {
    const fake::FakeRegistry::Value* value = world.registry.Find(kRoot, kRunKey, name);
    if (value == nullptr) return u"(none)";
    EXPECT_EQ(value->type, win::kRegSz);
    Text text;
    for (size_t i = 0; i + 1 < value->bytes.size(); i += 2) {
      // The low byte comes first, so 0x43 0x00 gives C. Without the unsigned casts a byte of 0x80
      // or more could be sign-extended and spoil the other half.
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(value->bytes[i]) |
                                           static_cast<unsigned char>(value->bytes[i + 1]) << 8));
    }
    EXPECT_FALSE(text.empty() || text.back() != u'\0') << "stored with its terminator";
    // A failed EXPECT does not end the function, and pop_back on an empty text is undefined.
    if (!text.empty()) text.pop_back();
    return text;
  }

  fake::FakePlatform world;
  // Declared after world because it is built from world.systemInfo. Tests set the version after
  // this, so OsFacts must not read it before it is first asked.
  OsFacts os{world.systemInfo};
};

TEST_F(RegisterTest, OnVistaAndLaterAHiddenAtLogonTaskIsSaved) {
  world.com.rejectsDottedNames = false;  // as Windows does
  world.com.Initialize();
  EXPECT_TRUE(Register(u"C:\\My App\\setup.exe", u"/resume"));
  EXPECT_EQ(world.com.startedServices, std::vector<Text>{u"Schedule"});
  // ASSERT, since the next line dereferences the first task.
  ASSERT_EQ(world.com.tasks.size(), 1u);
  const LogonTask& task = world.com.tasks.begin()->second;
  EXPECT_EQ(task.name, u"C__My App_setup.exe.job");
  EXPECT_EQ(task.application, u"\"C:\\My App\\setup.exe\"");
  EXPECT_EQ(task.parameters, u"/resume");
  EXPECT_EQ(task.workingDirectory, u"");
  EXPECT_EQ(task.comment, u"");
  EXPECT_EQ(task.account, u"PC\\maker");
  EXPECT_EQ(task.flags, 0x2200u) << "only when logged on, hidden";
  EXPECT_EQ(task.maxRunTimeMs, 0xFFFFFFFFu);
  EXPECT_EQ(std::vector<int>(
                {task.beginYear, task.beginMonth, task.beginDay, task.startHour, task.startMinute}),
            std::vector<int>({2024, 2, 29, 23, 59}))
      << "the UTC date and time";
  // Once the task is saved no Run value may be written as well, or the program would be registered
  // twice for the same logon.
  EXPECT_EQ(RunValue(u"C:\\My App\\setup.exe"), u"(none)");
}

TEST_F(RegisterTest, ATaskThatCannotBeSavedFallsBackToTheRunKey) {
  const struct {
    const char* why;
    bool initialise;
    bool rejectDots;
    int32_t saveResult;
  } cases[] = {
      {"a dotted name, as Wine's scheduler rejects it", true, true, win::kSOk},
      {"COM not initialised on this thread", false, false, win::kSOk},
      {"the save fails", true, false, win::kEInvalidArg},
  };
  for (const auto& c : cases) {
    // A new platform for each case, so a Run value left by an earlier case cannot make a later one
    // pass.
    fake::FakePlatform fresh;
    if (c.initialise) fresh.com.Initialize();
    fresh.com.rejectsDottedNames = c.rejectDots;
    fresh.com.saveResult = c.saveResult;
    OsFacts freshOs{fresh.systemInfo};
    EXPECT_TRUE(RegisterForResume(fresh.Get(), freshOs, u"C:\\app\\setup.exe", u"/resume"))
        << c.why;
    EXPECT_TRUE(fresh.com.tasks.empty()) << c.why;
    const fake::FakeRegistry::Value* value =
        fresh.registry.Find(kRoot, kRunKey, u"C:\\app\\setup.exe");
    ASSERT_NE(value, nullptr) << c.why;
    // Compares the raw bytes, with two zero bytes for the UTF-16 terminator. They are built by
    // count because a literal of zeros would be taken as an empty string.
    EXPECT_EQ(value->bytes,
              testing::Utf16File(u"C:\\app\\setup.exe /resume", false) + std::string(2, '\0'))
        << c.why;
  }
}

TEST_F(RegisterTest, BeforeVistaOnlyTheRunKeyIsUsed) {
  OsVersionRecord xp;
  xp.queried = xp.extended = true;
  xp.majorVersion = 5;
  xp.minorVersion = 1;
  xp.buildNumber = 2600;
  xp.platformId = win::kVerPlatformWin32Nt;
  xp.servicePackMajor = 3;
  world.systemInfo.SetVersion(xp);
  // The scheduler is made fully usable, so that the version alone explains why no task appears.
  world.com.rejectsDottedNames = false;
  world.com.Initialize();
  EXPECT_TRUE(Register(u"C:\\app\\setup.exe", u""));
  EXPECT_TRUE(world.com.startedServices.empty());
  EXPECT_TRUE(world.com.tasks.empty());
  EXPECT_EQ(RunValue(u"C:\\app\\setup.exe"), u"C:\\app\\setup.exe");
}

// COM is left uninitialised in this test, so registration goes on to the Run key.
TEST_F(RegisterTest, AnExistingRunValueThatFitsIsKeptAndALongerOneReplaced) {
  // 99 characters and the terminator fill the 200 bytes read exactly.
  world.registry.SetString(kRoot, kRunKey, u"C:\\app\\setup.exe", Text(99, u'y'));
  // Succeeds although /new is not stored: a value already there under this name counts as the
  // registration, whatever its text.
  EXPECT_TRUE(Register(u"C:\\app\\setup.exe", u"/new"));
  EXPECT_EQ(RunValue(u"C:\\app\\setup.exe"), Text(99, u'y'));

  // 100 characters and the terminator take 202 bytes: more than the 200 read.
  world.registry.SetString(kRoot, kRunKey, u"C:\\app\\setup.exe", Text(100, u'x'));
  EXPECT_TRUE(Register(u"C:\\app\\setup.exe", u"/new"));
  EXPECT_EQ(RunValue(u"C:\\app\\setup.exe"), u"C:\\app\\setup.exe /new");
}

// With COM uninitialised too, neither way is left and the failure must reach the caller.
TEST_F(RegisterTest, ARunKeyThatCannotBeOpenedRegistersNothing) {
  world.registry.FailOpen(kRoot, kRunKey, win::kErrorAccessDenied);
  EXPECT_FALSE(Register(u"C:\\app\\setup.exe", u""));
  EXPECT_EQ(RunValue(u"C:\\app\\setup.exe"), u"(none)");
}

// Both ways are open here, so the empty path alone stops the registration, even with parameters
// given. It must do so before the scheduler service is started or the Run key created.
TEST_F(RegisterTest, AnEmptyCommandRegistersNothing) {
  world.com.rejectsDottedNames = false;
  world.com.Initialize();
  EXPECT_FALSE(Register(u"", u""));
  EXPECT_FALSE(Register(u"", u"/resume"));
  EXPECT_TRUE(world.com.startedServices.empty());
  EXPECT_TRUE(world.com.tasks.empty());
  EXPECT_FALSE(
      world.registry.KeyExistsA(kRoot, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
}

}  // namespace
}  // namespace prereq
