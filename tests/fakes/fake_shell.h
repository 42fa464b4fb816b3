// A fake shell: special folders by CSIDL, an optional shfolder library, library versions, and a
// record of the files it was asked to open.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_text.h"
#include "platform/shell.h"

namespace prereq::fake {

// One ShellExecute call with its arguments.
struct ShellExecuteCall {
  Text operation;
  Text file;
  Text parameters;
  Text directory;
  int32_t show = -1;
  std::string contents;  // ShellExecuteExWithin: what the file held when it was opened
  uint32_t wait = 0;     // and the most it waited
  uint32_t mask = 0;
};

// What a program started through ShellExecuteExAndWait does: its exit code, given the request.
using FakeProgram = std::function<uint32_t(const ShellExecuteInfo& request)>;

class FakeShell final : public Shell {
 public:
  // With a file system, opening a file it does not hold fails as the shell does.
  explicit FakeShell(const FakeFiles* files = nullptr) : files_(files) {}

  // The shell locates the folder and gives its path.
  void SetFolder(int32_t csidl, TextView path) { folders_[csidl] = Text(path); }
  // The shell locates the folder but cannot turn it into a path.
  void SetFolderWithoutPath(int32_t csidl) { folders_[csidl] = std::nullopt; }
  void RemoveFolder(int32_t csidl) { folders_.erase(csidl); }

  // Present when shfolderPresent; answers only the folders set here.
  bool shfolderPresent = true;
  void SetShfolderFolder(int32_t csidl, TextView path) { shfolderFolders_[csidl] = Text(path); }

  // The major version LibraryMajorVersion gives for a library name; 0 for unknown names.
  void SetLibraryMajor(TextView name, uint32_t major) { majors_[Folded(name)] = major; }

  // What the code under test did.
  int locationCalls = 0;
  int itemListsAlive = 0;
  int itemListsFreed = 0;
  int shfolderLoads = 0;
  int shfolderLibrariesAlive = 0;
  std::vector<int32_t> shfolderCalls;
  std::vector<Text> versionQueries;
  // Every ShellExecute call in order, failed ones included; nothing is run.
  std::vector<ShellExecuteCall> executed;
  // What ShellExecute returns for a file that exists (or for any file without a file system).
  uint32_t shellExecuteResult = 42;

  // ShellExecuteExAndWait: a file the file system holds (any file without one) runs the program
  // set for it, or exits with 0; a missing one fails with ERROR_FILE_NOT_FOUND.
  void SetProgram(TextView path, FakeProgram program) { programs_[Folded(path)] = program; }
  void SetExitCode(TextView path, uint32_t code) {
    SetProgram(path, [code](const ShellExecuteInfo&) { return code; });
  }
  // The shell accepts the file but hands back no process (a document an open program took).
  void SetNoProcess(TextView path) { noProcess_[Folded(path)] = true; }
  // The shell refuses the file with this error (access denied, no association).
  void SetLaunchError(TextView path, uint32_t error) { launchErrors_[Folded(path)] = error; }
  // Every ShellExecuteExAndWait request in order, refused ones included.
  std::vector<ShellExecuteInfo> launched;
  // Called on the calling thread at the start of SpecialFolderLocation and of each ShellExecute
  // call: a test looks at that thread there.
  std::function<void()> onCall;

  std::unique_ptr<ItemIdList> SpecialFolderLocation(int32_t csidl) override;
  std::unique_ptr<ShfolderLibrary> LoadShfolder() override;
  uint32_t LibraryMajorVersion(TextView name) override;
  uint32_t ShellExecute(TextView operation, TextView file, TextView parameters, TextView directory,
                        int32_t show) override;
  bool ShellExecuteExAndWait(const ShellExecuteInfo& info, uint32_t* exitCode,
                             uint32_t* lastError) override;
  // Recorded in executed; fails with ERROR_FILE_NOT_FOUND for a file the file system does not
  // hold.
  bool ShellExecuteExWithin(const ShellExecuteInfo& info, uint32_t milliseconds,
                            uint32_t* lastError, bool* gotProcess) override;
  // ShellExecuteExWithin hands back no process (a browser that was already running took it).
  bool executeGivesNoProcess = false;

 private:
  const FakeFiles* files_;
  std::map<int32_t, std::optional<Text>> folders_;  // no path: the conversion fails
  std::map<int32_t, Text> shfolderFolders_;
  std::map<Text, uint32_t> majors_;  // keyed by the case-folded library name
  // Keyed by the case-folded path.
  std::map<Text, FakeProgram> programs_;
  std::map<Text, bool> noProcess_;
  std::map<Text, uint32_t> launchErrors_;
};

}  // namespace prereq::fake
