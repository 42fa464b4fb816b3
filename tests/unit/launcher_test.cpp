/*
 * Checks how a setup is started, waited for and reported. ShellLaunchAndWait turns a path into a
 * shell request and gives back an exit code or an error. LaunchPrerequisite logs the start,
 * records the exit code and pauses after some codes; LaunchNext leaves the same log lines and
 * records, and also asks for a restart and tells whether the pass goes on. The LaunchList carries
 * the items, the last launch error and the reboot flags. One fixture records what the hooks
 * receive, and a second, derived from it, connects them to the run's store and restart.
 */
#include "launch/launcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "download/file_digest.h"
#include "download/validate_download.h"
#include "engine/launch_wiring.h"
#include "fakes/fake_platform.h"
#include "launch/shell_launch.h"
#include "reboot/interboot_context_store.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

constexpr char16_t kLogPath[] = u"C:\\logs\\run.log";

// The long-path prefix is dropped, and the working folder is what stands before the last
// backslash: \\server\share\s.exe runs in \\server\share. A bare setup.exe names no folder, so the
// directory stays empty. A hidden launch asks for show value 0, any other for 1.
TEST(ShellLaunchAndWaitTest, AsksTheShellToOpenTheFileInItsFolderAndWait) {
  const struct {
    const char16_t* path;
    const char16_t* commandLine;
    bool hidden;
    const char16_t* file;
    const char16_t* directory;
    int32_t show;
  } cases[] = {
      {u"C:\\pkg\\setup.exe", u"/q /norestart", false, u"C:\\pkg\\setup.exe", u"C:\\pkg", 1},
      {u"\\\\?\\C:\\pkg\\sub\\setup.msi", u"", true, u"C:\\pkg\\sub\\setup.msi", u"C:\\pkg\\sub",
       0},
      {u"\\\\server\\share\\s.exe", u"-x", false, u"\\\\server\\share\\s.exe", u"\\\\server\\share",
       1},
      // The long form of a UNC path is still the server's file, not a folder named UNC here.
      {u"\\\\?\\UNC\\server\\share\\sub\\setup.cmd", u"", false,
       u"\\\\server\\share\\sub\\setup.cmd", u"\\\\server\\share\\sub", 1},
      {u"setup.exe", u"", false, u"setup.exe", u"", 1},
  };
  for (const auto& c : cases) {
    fake::FakeShell shell;
    uint32_t exitCode = 0;
    uint32_t error = 0;
    EXPECT_TRUE(ShellLaunchAndWait(shell, c.path, c.commandLine, c.hidden, &exitCode, &error));
    ASSERT_EQ(shell.launched.size(), 1u);
    const ShellExecuteInfo& request = shell.launched[0];
    // 0x400 suppresses the dialog and 0x40 keeps the process handle. Without the handle there
    // would be nothing to wait for and no exit code to read.
    EXPECT_EQ(request.mask, 0x440u) << "no error dialog, keep the process";
    EXPECT_EQ(request.verb, u"open");
    EXPECT_EQ(request.file, c.file) << Narrow(c.path);
    EXPECT_EQ(request.parameters, c.commandLine) << Narrow(c.path);
    EXPECT_EQ(request.directory, c.directory) << Narrow(c.path);
    EXPECT_EQ(request.show, c.show) << Narrow(c.path);
  }
}

TEST(ShellLaunchAndWaitTest, AFileNameTheShellCannotTakeFailsBeforeTheShell) {
  // This is 3 + 200 + 1 = 204 characters, so 55 more make 259, the longest name that is handed
  // over, and 56 make one too many. The third path has 263 characters and still passes, because
  // its four-character prefix does not count.
  const Text folder = u"C:\\" + Text(200, u'd') + u"\\";
  const struct {
    Text path;
    bool handedOver;
  } cases[] = {
      {folder + Text(259 - folder.size(), u'f'), true},
      {folder + Text(260 - folder.size(), u'f'), false},
      {u"\\\\?\\" + folder + Text(259 - folder.size(), u'f'), true},  // the prefix is not sent
      {folder + Text(2000, u'f'), false},
  };
  for (const auto& c : cases) {
    fake::FakeShell shell;
    // 77 is a code the fake shell is never told to give, so finding it afterwards means that the
    // launch wrote no exit code.
    uint32_t exitCode = 77;
    uint32_t error = 0;
    EXPECT_EQ(ShellLaunchAndWait(shell, c.path, u"", false, &exitCode, &error), c.handedOver)
        << c.path.size();
    EXPECT_EQ(shell.launched.size(), c.handedOver ? 1u : 0u) << c.path.size();
    EXPECT_EQ(error, c.handedOver ? 0u : win::kErrorFilenameExcedRange) << c.path.size();
    EXPECT_EQ(exitCode, c.handedOver ? 0u : 77u);
  }
}

TEST(ShellLaunchAndWaitTest, TheExitCodeComesFromTheProcessOrStaysAsTheCallerSetIt) {
  fake::FakeShell shell;
  shell.SetExitCode(u"C:\\a.exe", 0xC0000005u);
  // Opening a document can succeed without giving a process, for instance when a running program
  // takes it. The call then returns true but has no exit code to report.
  shell.SetNoProcess(u"C:\\doc.txt");
  shell.SetLaunchError(u"C:\\locked.exe", win::kErrorAccessDenied);
  uint32_t exitCode = 77;
  uint32_t error = 0;
  EXPECT_TRUE(ShellLaunchAndWait(shell, u"C:\\a.exe", u"", false, &exitCode, &error));
  EXPECT_EQ(exitCode, 0xC0000005u);
  // The first call left the crash code here, so the marker is set again before the next one.
  exitCode = 77;
  EXPECT_TRUE(ShellLaunchAndWait(shell, u"C:\\doc.txt", u"", false, &exitCode, &error));
  EXPECT_EQ(exitCode, 77u) << "no process to wait for";
  EXPECT_FALSE(ShellLaunchAndWait(shell, u"C:\\locked.exe", u"", false, &exitCode, &error));
  EXPECT_EQ(error, win::kErrorAccessDenied);
  EXPECT_EQ(exitCode, 77u);
}

// Records what a launch hands on, and whether the reboot flag was set when the restart was
// asked for.
class RecordingHooks final : public LaunchHooks {
 public:
  RecordingHooks(const LaunchList& list, Trust& trust) : list_(list), trust_(trust) {}
  std::vector<std::pair<Text, uint32_t>> recorded;
  std::vector<bool> rebootRequests;  // the silent flag of each
  bool initiatedWhenAsked = false;
  bool refuse = false;

  void RecordExitCode(TextView name, uint32_t exitCode) override {
    // The view may end with the call, so the name is copied into a text of its own.
    recorded.emplace_back(Text(name), exitCode);
  }
  // True means that the restart was refused, not granted. LaunchNext hands this answer on in the
  // list's rebootRefused.
  bool RequestReboot(bool silent) override {
    rebootRequests.push_back(silent);
    // Copied at the moment of the question. After LaunchNext returns the flag is set either way,
    // and the order of the two steps could no longer be seen.
    initiatedWhenAsked = list_.rebootInitiated;
    return refuse;
  }
  uint32_t CheckFile(FileHandle& file, TextView path, const FileChecks& checks) override {
    // Runs the program's own check with answers from the fake trust, so the tests of signers,
    // sizes and digests cover the check and the launch together.
    return CheckOpenedFile(trust_, file, path, checks);
  }

 private:
  // Both are references, so the list and the trust have to outlive the hooks. RequestReboot
  // therefore sees the very list that the launcher is changing.
  const LaunchList& list_;
  Trust& trust_;
};

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() {
    // The log file lies in this folder, so the folder is added before logging is turned on.
    world.files.AddFolder(u"C:\\logs");
    log.EnableLogging(kLogPath);
  }

  // A setup on disk that exits with the code.
  size_t AddItem(TextView path, uint32_t exitCode, bool rebootAfter = false,
                 TextView retValPropName = u"RetA", TextView commandLine = u"") {
    world.files.AddFile(path, "MZ");
    world.shell.SetExitCode(path, exitCode);
    LaunchItem item;
    item.path = Text(path);
    item.commandLine = Text(commandLine);
    item.name = u"Prerequisite";
    item.rebootAfter = rebootAfter;
    item.retValPropName = Text(retValPropName);
    list.items.push_back(item);
    // The launch functions take an index into the list, so the caller gets the new item's index to
    // pass on.
    return list.items.size() - 1;
  }
  std::vector<Text> Messages() const { return testing::LogMessages(world.files, kLogPath); }

  // The order of these members matters: the log and the formatter are built from the world, the
  // hooks refer to the list, and the services refer to all of them but the list.
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};
  ValueFormatter formatter{world.Get()};
  LaunchList list;
  RecordingHooks hooks{list, world.trust};
  LaunchServices services{world.shell, world.sync, log, formatter, hooks, world.files};
};

// The pause follows code 3010 and codes with both top bits set. 0xFFFFFFFF has both and pauses,
// while 0x80000000 and 0x40000000 have one each and do not. The log shows the code unsigned, so
// 0xC0000005 reads 3221225477 there.
TEST_F(LauncherTest, AStartedSetupIsLoggedRecordedAndPausedAfterByItsExitCode) {
  const struct {
    uint32_t exitCode;
    const char16_t* logged;
    bool pause;
  } cases[] = {
      {0, u"0", false},
      {3010, u"3010", true},  // restart required
      {3011, u"3011", false},
      {1641, u"1641", false},
      {0xC0000005u, u"3221225477", true},  // both top bits: a crash
      {0xC0000000u, u"3221225472", true},
      {0x80000000u, u"2147483648", false},  // one top bit only
      {0x40000000u, u"1073741824", false},
      {0xFFFFFFFFu, u"4294967295", true},
  };
  for (const auto& c : cases) {
    // Each round adds another item with the same path, and the new index picks the latest. The log
    // grows as well, which is why its lines are counted before the launch.
    const size_t k = AddItem(u"C:\\pkg\\setup.exe", c.exitCode);
    world.sync.sleeps.clear();
    hooks.recorded.clear();
    const size_t before = Messages().size();

    EXPECT_TRUE(LaunchPrerequisite(services, list, k));

    const std::vector<Text> lines = Messages();
    ASSERT_EQ(lines.size(), before + 2) << c.exitCode;
    EXPECT_EQ(lines[before], u"Launching file:C:\\pkg\\setup.exe");
    EXPECT_EQ(lines[before + 1], u"Return code of launched file:" + Text(c.logged));
    EXPECT_EQ(hooks.recorded, (std::vector<std::pair<Text, uint32_t>>{{u"RetA", c.exitCode}}));
    EXPECT_EQ(world.sync.sleeps, c.pause ? std::vector<uint32_t>{2000} : std::vector<uint32_t>{})
        << c.exitCode;
  }
  // A non-zero exit code is the result of a setup that ran, not a launch error, so even the crash
  // codes leave this at zero.
  EXPECT_EQ(list.lastLaunchError, 0u);
}

TEST_F(LauncherTest, ASetupThatCannotStartLogsTheReasonAndRecordsZero) {
  LaunchItem missing;
  missing.path = u"\\\\?\\C:\\pkg\\missing.exe";
  missing.retValPropName = u"";
  list.items.push_back(missing);

  EXPECT_EQ(LaunchNext(services, list, 0, true), LaunchOutcome::NotStarted);

  // The system text ends in its own line break.
  EXPECT_EQ(Messages(), (std::vector<Text>{u"Launching file:\\\\?\\C:\\pkg\\missing.exe",
                                           u"Launch failed. Error:File not found.",
                                           u"Return code of launched file:0"}));
  // The log and the record both say 0, as they would for a setup that succeeded. Only the outcome
  // and this error tell the two apart.
  EXPECT_EQ(list.lastLaunchError, win::kErrorFileNotFound);
  EXPECT_EQ(hooks.recorded, (std::vector<std::pair<Text, uint32_t>>{{u"", 0}}))
      << "recorded under the empty name";
  EXPECT_TRUE(world.sync.sleeps.empty());
  EXPECT_FALSE(list.rebootInitiated);
  // The request is kept even though the start failed. The log shows the path as the item spells
  // it, while the shell gets it without the prefix.
  EXPECT_EQ(world.shell.launched.at(0).file, u"C:\\pkg\\missing.exe");
}

// Every spelling of the chainer's own files that Windows opens as them, and a name the shell
// completes to them.
TEST_F(LauncherTest, TheChainerNeverStartsItsOwnFileOrItsConfiguration) {
  world.files.AddFile(u"C:\\pkg\\prereq-chainer.exe", "MZ");
  world.files.AddFile(u"C:\\pkg\\prereq.ini", "");
  world.files.SetShortPath(u"C:\\pkg\\prereq-chainer.exe", u"C:\\pkg\\PRER~USQ.EXE");
  const FileSet own(world.files, {u"C:\\pkg\\prereq-chainer.exe", u"C:\\pkg\\prereq.ini"});
  // A copy, so that only this test's launches know the own files; the fixture's services are left
  // without them.
  LaunchServices guarded = services;
  guarded.ownFiles = &own;
  // Empties the list and the record of launches first, so index 0 is the given path and the record
  // holds this launch alone.
  const auto launchOnly = [&](TextView path) {
    list.items.clear();
    LaunchItem item;
    item.path = Text(path);
    list.items.push_back(item);
    world.shell.launched.clear();
    return LaunchNext(guarded, list, 0, true);
  };
  // Comparing the texts exactly would catch just the first of these. PRER~USQ needs two steps to
  // be recognised: the shell's added extension makes it the short name, and the short name leads
  // to the chainer.
  for (const char16_t* path :
       {u"C:\\pkg\\prereq-chainer.exe", u"c:\\PKG\\sub\\..\\Prereq-Chainer.EXE",
        u"\\\\?\\C:\\pkg\\.\\prereq.ini", u"C:/pkg/prereq-chainer.exe",
        u"C:\\pkg\\\\prereq-chainer.exe", u"\\\\.\\C:\\pkg\\prereq-chainer.exe",
        u"C:\\pkg\\PRER~USQ.EXE", u"C:\\pkg\\prereq-chainer", u"C:\\pkg\\PRER~USQ",
        u"C:\\pkg\\prereq-chainer.exe. .", u"\\\\?\\C:\\pkg\\x\\..\\prereq.ini"}) {
    const size_t before = Messages().size();
    EXPECT_EQ(launchOnly(path), LaunchOutcome::NotStarted) << Narrow(path);
    // A start that the shell refuses still leaves its request in this record, so an empty record
    // means that the shell was never asked.
    EXPECT_TRUE(world.shell.launched.empty()) << Narrow(path);
    EXPECT_EQ(list.lastLaunchError, win::kErrorAccessDenied);
    const std::vector<Text> lines = Messages();
    ASSERT_EQ(lines.size(), before + 3);
    EXPECT_EQ(lines[before + 1].rfind(u"Launch failed. Error:", 0), 0u);
    EXPECT_EQ(lines[before + 2], u"Return code of launched file:0");
  }
  // A name that merely begins like the chainer's, the same name in another folder and a plain
  // neighbour are other files. Matching by prefix or by file name alone would wrongly hold them
  // back.
  world.files.AddFile(u"C:\\pkg\\prereq-chainer.exe.cmd", "");
  world.files.AddFile(u"C:\\other\\prereq-chainer.exe", "MZ");
  world.files.AddFile(u"C:\\pkg\\setup.exe", "MZ");
  for (const char16_t* path : {u"C:\\pkg\\prereq-chainer.exe.cmd", u"C:\\other\\prereq-chainer.exe",
                               u"C:\\pkg\\setup.exe"}) {
    EXPECT_EQ(launchOnly(path), LaunchOutcome::GoOn) << "another file: " << Narrow(path);
    EXPECT_EQ(world.shell.launched.size(), 1u) << Narrow(path);
  }
}

TEST_F(LauncherTest, ANamedSignerIsCheckedBeforeTheStartAndAnotherOneCannotStart) {
  // SignedBy takes several names parted by a bar, and one match is enough: a file signed by
  // Example Vendor starts under "Other|Example Vendor" but not under "Other".
  const struct {
    const char* what;
    const char16_t* signedBy;
    bool signedFile;
    bool started;
    const char16_t* failure;  // the system text logged after "Launch failed. Error:"
    uint32_t error;
  } cases[] = {
      {"no SignedBy: unsigned files start", u"", false, true, nullptr, 0},
      {"the named signer", u"Other|Example Vendor", true, true, nullptr, 0},
      {"another signer", u"Other", true, false, u"The certificate's CN name does not match.",
       win::kCertECnNoMatch},
      {"unsigned", u"Example Vendor", false, false, u"No signature was present in the subject.",
       win::kTrustENoSignature},
  };
  world.systemInfo.AddMessage(win::kCertECnNoMatch,
                              u"The certificate's CN name does not match.\r\n");
  world.systemInfo.AddMessage(win::kTrustENoSignature,
                              u"No signature was present in the subject.\r\n");
  for (const auto& c : cases) {
    // Assigning keeps the same list object, so the reference held by the hooks stays valid while
    // the items and the error of the last case go.
    list = LaunchList();
    hooks.recorded.clear();
    world.shell.launched.clear();
    const Text path = u"C:\\pkg\\setup.exe";
    const size_t k = AddItem(path, 7);
    list.items[k].checks.signedBy = c.signedBy;
    // Replaces the bytes that AddItem wrote. The fake trust is told of a signature by the file's
    // bytes, so the unsigned case simply uses bytes that were never added.
    world.files.AddFile(path, c.what);  // other bytes for every case: another file
    if (c.signedFile) world.trust.AddSigned(c.what, u"Example Vendor");
    const size_t before = Messages().size();

    EXPECT_EQ(LaunchNext(services, list, k, true),
              c.started ? LaunchOutcome::GoOn : LaunchOutcome::NotStarted)
        << c.what;

    EXPECT_EQ(world.shell.launched.size(), c.started ? 1u : 0u) << c.what;
    const std::vector<Text> all = Messages();
    // The log is not emptied between cases, so only the lines added by this launch are compared:
    // two for a start, three for a refusal.
    const std::vector<Text> lines(all.begin() + static_cast<ptrdiff_t>(before), all.end());
    std::vector<Text> expected{u"Launching file:C:\\pkg\\setup.exe"};
    if (!c.started) expected.push_back(u"Launch failed. Error:" + Text(c.failure));
    expected.push_back(c.started ? u"Return code of launched file:7"
                                 : u"Return code of launched file:0");
    EXPECT_EQ(lines, expected) << c.what;
    EXPECT_EQ(list.lastLaunchError, c.error) << c.what;
    EXPECT_EQ(hooks.recorded,
              (std::vector<std::pair<Text, uint32_t>>{{u"RetA", c.started ? 7u : 0u}}))
        << c.what;
  }
}

TEST_F(LauncherTest, AnAnswerOnlyWindowsGivesIsTheReasonTheSetupDoesNotStart) {
  const struct {
    const char* what;
    uint32_t verification;
  } cases[] = {
      {"a root nobody installed, or a self-signed leaf", win::kCertEUntrustedRoot},
      {"expired and without a time stamp", win::kCertEExpired},
      {"for server authentication only", win::kCertEWrongUsage},
  };
  // Only the last case has its log line compared, so only its error needs a text.
  world.systemInfo.AddMessage(win::kCertEWrongUsage,
                              u"The certificate is not valid for the requested usage.\r\n");
  for (const auto& c : cases) {
    list = LaunchList();
    world.shell.launched.clear();
    const size_t k = AddItem(u"C:\\pkg\\setup.exe", 0);
    list.items[k].checks.signedBy = u"Example Vendor";
    world.files.AddFile(u"C:\\pkg\\setup.exe", c.what);
    // The name matches in each case, so the refusal can come only from the verification answer
    // given here, and that answer has to arrive unchanged as the launch error.
    world.trust.AddSigned(c.what, u"Example Vendor", c.verification);

    EXPECT_EQ(LaunchNext(services, list, k, true), LaunchOutcome::NotStarted) << c.what;
    EXPECT_TRUE(world.shell.launched.empty()) << c.what;
    EXPECT_EQ(list.lastLaunchError, c.verification) << c.what;
  }
  // The line after this one, the last in the log, is the return code.
  EXPECT_EQ(Messages()[Messages().size() - 2],
            u"Launch failed. Error:The certificate is not valid for the requested usage.");
}

// What runs is what was checked: the file is checked through a handle that lets others only
// read it, and that handle stays until the setup has ended.
TEST_F(LauncherTest, ACheckedFileIsHeldFromItsCheckUntilItsSetupHasEnded) {
  const Text path = u"C:\\dl\\setup.cmd";
  const std::string bytes = "@echo off\r\n";
  // write and read hold error codes, with 0 for success; remove is a plain flag that is 1 when the
  // delete was refused.
  struct Seen {
    uint32_t write = 0, remove = 0, read = 0;
  } seen;
  AddItem(path, 0);
  world.files.AddFile(path, bytes);
  // The size of 11 bytes gives the launcher something to check. A file without checks is started
  // even while another program has it open for writing, as the next test shows.
  list.items[0].checks.exactSize = static_cast<uint32_t>(bytes.size());
  // This plays the setup and runs while the launcher is still waiting for it, so its attempts show
  // what the checking handle allows others at that time.
  world.shell.SetProgram(path, [&](const ShellExecuteInfo&) {
    uint32_t error = 0;
    auto writer = world.files.CreateFile(path, win::kGenericWrite, win::kFileShareRead,
                                         win::kOpenAlways, win::kFileAttributeNormal, &error);
    seen.write = writer ? 0 : error;
    seen.remove = world.files.DeleteFile(path) ? 0 : 1;
    auto reader =
        world.files.CreateFile(path, win::kGenericRead, win::kFileShareRead | win::kFileShareWrite,
                               win::kOpenExisting, win::kFileAttributeNormal, &error);
    seen.read = reader ? 0 : error;
    return 0u;
  });

  EXPECT_EQ(LaunchNext(services, list, 0, true), LaunchOutcome::GoOn);
  EXPECT_EQ(seen.write, win::kErrorSharingViolation) << "the setup cannot change its own file";
  EXPECT_EQ(seen.remove, 1u) << "nor delete it";
  EXPECT_EQ(seen.read, 0u) << "but reads it";
  EXPECT_EQ(world.files.Contents(path), bytes);
  EXPECT_TRUE(world.files.DeleteFile(path)) << "closed once the setup ended: the cleanup deletes";
}

TEST_F(LauncherTest, AFileThatIsNoLongerWhatWasCheckedOrThatOthersMayWriteDoesNotStart) {
  const Text path = u"C:\\dl\\setup.exe";
  // These are 20 bytes, and so is the text of the second case. The size check alone would let that
  // one pass, and only the MD5 tells them apart.
  const std::string good = "MZ the checked setup";
  world.files.AddFile(path, good);
  std::string md5;
  // The digest is taken before any case replaces the contents, so it belongs to the good bytes.
  ASSERT_TRUE(FileMd5Hex(world.files, path, &md5));
  const struct {
    const char* what;
    const char* onDisk;  // null: the checked bytes
    uint32_t exactSize;
    bool md5;
    bool heldForWriting;  // by another program, right before the start
    uint32_t error;       // 0: started
  } cases[] = {
      {"unchanged, by size and MD5", nullptr, 20, true, false, 0},
      {"replaced by other bytes of its size", "MZ another setup!!!!", 20, true, false,
       win::kCryptEHashValue},
      {"replaced, only its size was given", "MZ", 20, false, false, win::kErrorInvalidData},
      {"someone may still write it", nullptr, 20, true, true, win::kErrorSharingViolation},
      {"no check: started as it is, written or not", "MZ", 0, false, true, 0},
  };
  world.systemInfo.AddMessage(win::kErrorSharingViolation, u"Sharing violation.\r\n");
  for (const auto& c : cases) {
    list = LaunchList();
    world.shell.launched.clear();
    AddItem(path, 0);
    world.files.AddFile(path, c.onDisk != nullptr ? c.onDisk : good);
    list.items[0].checks.exactSize = c.exactSize;
    if (c.md5) list.items[0].checks.md5 = Text(md5.begin(), md5.end());
    uint32_t error = 0;
    std::unique_ptr<FileHandle> writer;
    if (c.heldForWriting) {
      // The writer itself lets others read and write. The check still cannot open the file,
      // because its own handle allows others only to read and a writer is already there. The
      // handle closes at the end of the round.
      writer = world.files.CreateFile(path, win::kGenericWrite,
                                      win::kFileShareRead | win::kFileShareWrite,
                                      win::kOpenExisting, win::kFileAttributeNormal, &error);
      ASSERT_NE(writer, nullptr);
    }

    EXPECT_EQ(LaunchNext(services, list, 0, true) == LaunchOutcome::GoOn, c.error == 0) << c.what;
    EXPECT_EQ(world.shell.launched.size(), c.error == 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(list.lastLaunchError, c.error) << c.what;
  }
  const std::vector<Text> lines = Messages();
  // The last case started and left two lines, and the case before it left three, with the reason
  // in the middle. That puts the reason fourth from the end.
  EXPECT_EQ(lines[lines.size() - 4], u"Launch failed. Error:Sharing violation.")
      << "the system's text of the reason";
}

TEST_F(LauncherTest, TheCommandLineIsResolvedWhenLaunched) {
  world.environment.SetVariable(u"TEMP", u"C:\\Temp");
  // The item keeps %TEMP% as written. The value is put in for the shell request, where the quotes
  // stay as they were.
  AddItem(u"C:\\pkg\\setup.exe", 0, false, u"RetA", u"/log \"%TEMP%\\setup.log\" /q");
  AddItem(u"C:\\pkg\\other.exe", 0);
  LaunchPrerequisite(services, list, 0);
  LaunchPrerequisite(services, list, 1);
  ASSERT_EQ(world.shell.launched.size(), 2u);
  EXPECT_EQ(world.shell.launched[0].parameters, u"/log \"C:\\Temp\\setup.log\" /q");
  EXPECT_EQ(world.shell.launched[1].parameters, u"") << "no parameters at all";
}

TEST_F(LauncherTest, TheRebootLetterEndsWithARestartRequestAfterTheLaunch) {
  AddItem(u"C:\\pkg\\plain.exe", 0);
  AddItem(u"C:\\pkg\\reboots.exe", 3010, true);
  AddItem(u"C:\\pkg\\missing.exe", 0, true);
  // AddItem put the file on disk, so it is taken away again to make this start fail although a
  // restart was wanted after it.
  world.files.DeleteFile(u"C:\\pkg\\missing.exe");

  EXPECT_EQ(LaunchNext(services, list, 0, true), LaunchOutcome::GoOn);
  EXPECT_TRUE(hooks.rebootRequests.empty());

  hooks.refuse = true;
  EXPECT_EQ(LaunchNext(services, list, 1, false), LaunchOutcome::RebootRequested)
      << "a refused restart still ends the pass";
  EXPECT_EQ(hooks.rebootRequests, std::vector<bool>{false});
  EXPECT_TRUE(hooks.initiatedWhenAsked) << "flagged before the question";
  EXPECT_TRUE(list.rebootInitiated);
  EXPECT_TRUE(list.rebootRefused);
  const std::vector<Text> lines = Messages();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], u"Return code of launched file:3010");
  EXPECT_EQ(lines.back(), u"Rebooting machine...");

  // The failed start outranks the wish for a restart: the count of requests stays at the one from
  // the second item.
  EXPECT_EQ(LaunchNext(services, list, 2, true), LaunchOutcome::NotStarted)
      << "no restart for a setup that never ran";
  EXPECT_EQ(hooks.rebootRequests.size(), 1u);
}

// The launches as the install pass wires them: into the run's store and its restart.
class WiredLauncherTest : public LauncherTest {
 protected:
  InterbootContextStore store{world.registry, world.systemInfo, kInterbootContextKey};
  OsFacts os{world.systemInfo};
  fake::FakeProcess& process = world.process;
  // The null pointer leaves nobody to ask about a restart. Silent mode restarts without a
  // question, and outside it the restart counts as refused.
  RunLaunchHooks wired{store, RebootServices{world.process, os, formatter, nullptr}, world.trust};
  // Differs from the fixture's services only in its hooks, so both kinds of test read the same log
  // and the same record of launches.
  LaunchServices wiredServices{world.shell, world.sync, log, formatter, wired, world.files};

  std::string Stored(TextView name) {
    std::string text;
    return store.GetText(name, &text) == kStoreDone ? text : "(none)";
  }
};

TEST_F(WiredLauncherTest, ExitCodesGoToTheStoreFirstWriteWinningAndTheLetterRestartsSilently) {
  AddItem(u"C:\\pkg\\crash.exe", 0xC0000005u, false, u"RetA");
  AddItem(u"C:\\pkg\\fine.exe", 0, false, u"RetA");
  AddItem(u"C:\\pkg\\reboot.exe", 3010, true, u"RetB");

  EXPECT_EQ(LaunchNext(wiredServices, list, 0, true), LaunchOutcome::GoOn);
  // The store refuses this second code for RetA because the crash code came first, and the launch
  // goes on all the same.
  EXPECT_EQ(LaunchNext(wiredServices, list, 1, true), LaunchOutcome::GoOn);
  EXPECT_EQ(LaunchNext(wiredServices, list, 2, true), LaunchOutcome::RebootRequested);

  EXPECT_EQ(Stored(u"RetA"), "-1073741819") << "the first code of the name stays";
  EXPECT_EQ(Stored(u"RetB"), "3010");
  // A single request reaches Windows, from the third item; the first two have no restart after
  // them.
  EXPECT_EQ(process.exitWindowsRequests,
            (std::vector<std::pair<uint32_t, uint32_t>>{{6u, 0x80040002u}}));
  EXPECT_FALSE(list.rebootRefused);
}

TEST_F(WiredLauncherTest, OutsideSilentModeNoQuestionMeansNoRestart) {
  // Exit code 0 is enough here: the restart hangs on rebootAfter, not on what the setup returns.
  AddItem(u"C:\\pkg\\reboot.exe", 0, true);
  EXPECT_EQ(LaunchNext(wiredServices, list, 0, false), LaunchOutcome::RebootRequested);
  // The flag says that a restart was asked for, not that one happened. It stays set beside
  // rebootRefused, and the pass ends even though Windows got no request.
  EXPECT_TRUE(list.rebootInitiated);
  EXPECT_TRUE(list.rebootRefused);
  EXPECT_TRUE(process.exitWindowsRequests.empty());
}

}  // namespace
}  // namespace prereq
