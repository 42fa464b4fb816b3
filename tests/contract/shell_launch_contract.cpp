// Starting a program through the shell and waiting for its exit code; the fake must behave the
// same way.
#include <gtest/gtest.h>

#include <string>

#include "contract/world.h"
#include "launch/shell_launch.h"

namespace prereq::contract {
namespace {

// The UTF-16LE text of a file; empty when it cannot be read.
Text ReadText(Files& files, TextView path) {
  uint32_t error = 0;
  // Sharing only reading makes the open fail while a program still holds the file open for
  // writing, so an unfinished record reads as empty.
  auto file = files.CreateFile(path, win::kGenericRead, win::kFileShareRead, win::kOpenExisting,
                               win::kFileAttributeNormal, &error);
  if (!file) return Text();
  std::string bytes;
  // Read in pieces until one comes back empty, so the length of a record is not limited by this
  // buffer.
  char buffer[512];
  uint32_t read = 0;
  while (file->Read(buffer, sizeof buffer, &read) && read > 0) bytes.append(buffer, read);
  Text text;
  // The low byte comes first: 0x0D, 0x00 gives a carriage return. The casts keep bytes from 0x80
  // up from being sign-extended into the high half, and the condition drops an odd last byte. No
  // byte-order mark is skipped, so a record has to begin with its text.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

ShellExecuteInfo Request(TextView file, TextView parameters, TextView directory) {
  ShellExecuteInfo request;
  // Without kSeeMaskNoCloseProcess the shell hands back no process handle, and there would be
  // nothing to wait for. kSeeMaskFlagNoUi holds back the error box, which would stop an unattended
  // run at a missing file.
  request.mask = win::kSeeMaskFlagNoUi | win::kSeeMaskNoCloseProcess;
  request.verb = u"open";
  request.file = Text(file);
  request.parameters = Text(parameters);
  request.directory = Text(directory);
  request.show = win::kSwHide;
  return request;
}

TEST(ShellLaunchContract, TheCallReturnsOnceTheProgramHasEndedWithItsExactExitCode) {
  World& world = CurrentWorld();
  Platform& p = world.Get();
  const Text folder = world.ScratchFolder();
  const Text record = folder + u"\\record.txt";
  // The first parameter is the exit code to end with, the second the file to write. The two spaces
  // before args would shrink to one if the line were split and joined again on its way.
  const Text parameters = u"3010 \"" + record + u"\" /more  args";
  uint32_t exitCode = 0;
  uint32_t error = 0;
  ASSERT_TRUE(p.shell.ShellExecuteExAndWait(
      Request(world.HelperProgram(u"exitwith.exe"), parameters, folder), &exitCode, &error))
      << error;
  EXPECT_EQ(exitCode, 3010u);
  // Written by the program before it ended: present as soon as the call is back.
  EXPECT_EQ(ReadText(p.files, record), folder + u"\r\n" + parameters)
      << "it ran in the given folder with the parameters as given";
}

TEST(ShellLaunchContract, OpeningWithinATimeReturnsOnceTheProgramHasEnded) {
  World& world = CurrentWorld();
  Platform& p = world.Get();
  const Text folder = world.ScratchFolder();
  const Text record = folder + u"\\record.txt";
  uint32_t error = 0;
  bool gotProcess = false;
  // The limit of 20000 is in milliseconds. This call gives back no exit code, so the record is
  // what shows that the program has finished.
  ASSERT_TRUE(p.shell.ShellExecuteExWithin(
      Request(world.HelperProgram(u"exitwith.exe"), u"0 \"" + record + u"\"", folder), 20000,
      &error, &gotProcess))
      << error;
  if (world.RunsPrograms()) {
    EXPECT_FALSE(ReadText(p.files, record).empty()) << "the program ended before the call returned";
  }
  EXPECT_FALSE(p.shell.ShellExecuteExWithin(Request(folder + u"\\missing.exe", u"", folder), 100,
                                            &error, &gotProcess));
  // The code has to name the missing file; running out of the 100 milliseconds would be a
  // different failure.
  EXPECT_EQ(error, win::kErrorFileNotFound);
}

TEST(ShellLaunchContract, ACrashCodeComesBackWithAllItsBits) {
  World& world = CurrentWorld();
  uint32_t exitCode = 0;
  uint32_t error = 0;
  ASSERT_TRUE(world.Get().shell.ShellExecuteExAndWait(
      Request(world.HelperProgram(u"exitwith.exe"), u"0xC0000005", world.ScratchFolder()),
      &exitCode, &error));
  // The code of an access violation has its top bit set and would be -1073741819 as a signed
  // number, so it is compared unsigned, with all 32 bits.
  EXPECT_EQ(exitCode, 0xC0000005u);
}

TEST(ShellLaunchContract, AMissingFileIsRefusedWithFileNotFound) {
  World& world = CurrentWorld();
  const Text folder = world.ScratchFolder();
  uint32_t exitCode = 77;
  uint32_t error = 0;
  EXPECT_FALSE(world.Get().shell.ShellExecuteExAndWait(
      Request(folder + u"\\missing.exe", u"", folder), &exitCode, &error));
  EXPECT_EQ(error, win::kErrorFileNotFound);
  // Still the value set before the call: a launch that never started has no exit code to report.
  EXPECT_EQ(exitCode, 77u);
}

TEST(ShellLaunchContract, ALongPathPrefixedLaunchRunsInTheFileFolder) {
  World& world = CurrentWorld();
  Platform& p = world.Get();
  const Text folder = world.ScratchFolder();
  const Text record = folder + u"\\record.txt";
  uint32_t exitCode = 0;
  uint32_t error = 0;
  const Text program = world.HelperProgram(u"exitwith.exe");
  // No working folder is passed here, so the launch has to take it from the path of the program,
  // which carries the long-path prefix.
  ASSERT_TRUE(ShellLaunchAndWait(p.shell, u"\\\\?\\" + program, u"7 \"" + record + u"\"",
                                 /*hidden=*/true, &exitCode, &error))
      << error;
  EXPECT_EQ(exitCode, 7u);
  const Text started = ReadText(p.files, record);
  const Text programFolder = program.substr(0, program.rfind(u'\\'));
  // The first line of the record is the folder the program ran in. It is compared with the path
  // cut before its last backslash and without the prefix, so C:\x\exitwith.exe must give C:\x. An
  // empty record gives an empty text and fails.
  EXPECT_EQ(started.substr(0, started.find(u'\r')), programFolder);
}

}  // namespace
}  // namespace prereq::contract
