// An in-memory file system with Windows path rules (case-insensitive, backslashes).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace prereq::fake {

// One WriteFile or FlushFileBuffers on any handle, in call order.
struct FileCall {
  enum Kind { Write, Flush } kind;
  uint32_t bytes;  // for writes
};

// Relative paths are taken against the current directory, as the system does.
class FakeFiles final : public Files {
 public:
  struct Node {
    Text path;  // as created
    bool folder = false;
    std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
  };

  // Builders. Parent folders are created as needed.
  void AddFolder(TextView path);
  void AddFile(TextView path, std::string bytes);
  // The next CreateFile of this path fails with the error.
  void FailOpen(TextView path, uint32_t error);

  bool Exists(TextView path) const;
  std::string Contents(TextView path) const;
  const std::vector<Text>& Deleted() const { return deleted_; }
  // Every write and flush made through the handles of this file system.
  std::vector<FileCall> calls;

  std::unique_ptr<FileHandle> CreateFile(TextView path, uint32_t access, uint32_t share,
                                         uint32_t disposition, uint32_t attributes,
                                         uint32_t* lastError) override;
  bool FindFirst(TextView pattern, FindEntry* entry) override;
  bool DeleteFile(TextView path) override;
  bool SetCurrentDirectory(TextView path) override;
  Text CurrentDirectory() override { return currentDirectory_; }
  Text TempPath() override { return tempPath; }

  Text tempPath = u"C:\\Users\\u\\AppData\\Local\\Temp\\";

 private:
  Text Resolved(TextView path) const;
  const Node* Find(TextView path) const;
  bool ParentExists(TextView path) const;

  std::map<Text, Node> nodes_;  // keyed by the case-folded path
  std::map<Text, uint32_t> failOpen_;
  std::vector<Text> deleted_;
  Text currentDirectory_ = u"C:\\";
};

}  // namespace prereq::fake
