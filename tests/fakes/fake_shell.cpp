/*
 * Answers shell calls from tables a test fills beforehand and keeps a record of the requests, so
 * nothing is really opened or run. The item lists and shfolder libraries it hands out hold a
 * reference back to the fake and count themselves in and out, which lets a test spot leaks; they
 * must be destroyed before the fake is. When a file system is attached, it decides whether a file
 * to be opened exists.
 */
#include "fakes/fake_shell.h"

namespace prereq::fake {
namespace {

class FakeItemIdList final : public ItemIdList {
 public:
  FakeItemIdList(FakeShell& shell, std::optional<Text> path)
      : shell_(shell), path_(std::move(path)) {
    ++shell_.itemListsAlive;
  }
  ~FakeItemIdList() override {
    --shell_.itemListsAlive;
    ++shell_.itemListsFreed;
  }
  bool Path(Text* path) override {
    // The caller's text stays untouched when the folder has no path.
    if (!path_) return false;
    *path = *path_;
    return true;
  }

 private:
  FakeShell& shell_;
  std::optional<Text> path_;
};

class FakeShfolder final : public ShfolderLibrary {
 public:
  FakeShfolder(FakeShell& shell, const std::map<int32_t, Text>& folders)
      : shell_(shell), folders_(folders) {
    ++shell_.shfolderLibrariesAlive;
  }
  ~FakeShfolder() override { --shell_.shfolderLibrariesAlive; }
  bool FolderPath(int32_t csidl, Text* path) override {
    shell_.shfolderCalls.push_back(csidl);
    auto it = folders_.find(csidl);
    if (it == folders_.end()) return false;
    *path = it->second;
    return true;
  }

 private:
  FakeShell& shell_;
  // Refers to the fake's own map, so a folder set after the library was loaded is still found.
  const std::map<int32_t, Text>& folders_;
};

}  // namespace

std::unique_ptr<ItemIdList> FakeShell::SpecialFolderLocation(int32_t csidl) {
  if (onCall) onCall();
  ++locationCalls;
  auto it = folders_.find(csidl);
  // Null means the folder cannot be located. A folder set without a path still yields a list, and
  // only its Path fails.
  if (it == folders_.end()) return nullptr;
  return std::make_unique<FakeItemIdList>(*this, it->second);
}

std::unique_ptr<ShfolderLibrary> FakeShell::LoadShfolder() {
  ++shfolderLoads;
  if (!shfolderPresent) return nullptr;
  return std::make_unique<FakeShfolder>(*this, shfolderFolders_);
}

uint32_t FakeShell::LibraryMajorVersion(TextView name) {
  versionQueries.push_back(Text(name));
  auto it = majors_.find(Folded(name));
  return it == majors_.end() ? 0 : it->second;
}

uint32_t FakeShell::ShellExecute(TextView operation, TextView file, TextView parameters,
                                 TextView directory, int32_t show) {
  if (onCall) onCall();
  executed.push_back({Text(operation), Text(file), Text(parameters), Text(directory), show, "", 0});
  if (files_ != nullptr && !files_->Exists(file)) return win::kSeErrFileNotFound;
  return shellExecuteResult;
}

bool FakeShell::ShellExecuteExWithin(const ShellExecuteInfo& info, uint32_t milliseconds,
                                     uint32_t* lastError, bool* gotProcess) {
  if (onCall) onCall();
  // The contents are copied now, so a test can still check them after the caller has deleted or
  // rewritten the file.
  executed.push_back({info.verb, info.file, info.parameters, info.directory, info.show,
                      files_ != nullptr ? files_->Contents(info.file) : std::string(), milliseconds,
                      info.mask});
  *gotProcess = !executeGivesNoProcess;
  if (files_ != nullptr && !files_->Exists(info.file)) {
    *lastError = win::kErrorFileNotFound;
    return false;
  }
  return true;
}

bool FakeShell::ShellExecuteExAndWait(const ShellExecuteInfo& info, uint32_t* exitCode,
                                      uint32_t* lastError) {
  if (onCall) onCall();
  launched.push_back(info);
  const Text key = Folded(info.file);
  // A set launch error wins over the existence check, so a test can have a file refused without
  // creating it.
  auto refusal = launchErrors_.find(key);
  if (refusal != launchErrors_.end()) {
    *lastError = refusal->second;
    return false;
  }
  if (files_ != nullptr && !files_->Exists(info.file)) {
    *lastError = win::kErrorFileNotFound;
    return false;
  }
  // Success without a process: exitCode is not written and a program set for the same path does
  // not run.
  if (noProcess_.count(key) != 0) return true;
  auto program = programs_.find(key);
  *exitCode = program == programs_.end() ? 0 : program->second(info);
  return true;
}

}  // namespace prereq::fake
