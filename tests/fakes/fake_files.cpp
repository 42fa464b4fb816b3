#include "fakes/fake_files.h"

#include <cstring>

#include "fakes/fake_text.h"

namespace prereq::fake {
namespace {

class FakeFile final : public FileHandle {
 public:
  FakeFile(std::shared_ptr<std::string> bytes, bool canRead, bool canWrite,
           std::vector<FileCall>* calls)
      : bytes_(std::move(bytes)), canRead_(canRead), canWrite_(canWrite), calls_(calls) {}
  bool Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    *read = 0;
    if (!canRead_) return false;
    size_t available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
    size_t n = bytes < available ? bytes : available;
    if (n != 0) std::memcpy(buffer, bytes_->data() + position_, n);
    position_ += n;
    *read = static_cast<uint32_t>(n);
    return true;
  }
  bool Write(const void* buffer, uint32_t bytes, uint32_t* written) override {
    *written = 0;
    calls_->push_back({FileCall::Write, bytes});
    if (!canWrite_) return false;
    if (bytes_->size() < position_ + bytes) bytes_->resize(position_ + bytes);
    std::memcpy(bytes_->data() + position_, buffer, bytes);
    position_ += bytes;
    *written = bytes;
    return true;
  }
  bool Seek(uint32_t offset) override {
    position_ = offset;
    return true;
  }
  bool SeekToEnd() override {
    position_ = bytes_->size();
    return true;
  }
  bool Flush() override {
    calls_->push_back({FileCall::Flush, 0});
    return canWrite_;
  }
  uint32_t SizeLow() override { return static_cast<uint32_t>(bytes_->size()); }

 private:
  std::shared_ptr<std::string> bytes_;
  bool canRead_;
  bool canWrite_;
  size_t position_ = 0;
  std::vector<FileCall>* calls_;
};

Text ParentOf(TextView path) {
  size_t slash = path.rfind(u'\\');
  return slash == TextView::npos ? Text() : Text(path.substr(0, slash));
}

Text NameOf(TextView path) {
  size_t slash = path.rfind(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

// A drive root such as C: always exists.
bool IsDrive(TextView path) {
  return (path.size() == 2 || (path.size() == 3 && path[2] == u'\\')) && path[1] == u':';
}

bool IsAbsolute(TextView path) {
  return (path.size() >= 2 && path[1] == u':') || path.substr(0, 2) == u"\\\\";
}

}  // namespace

void FakeFiles::AddFolder(TextView path) {
  if (path.empty() || IsDrive(path) || Find(path) != nullptr) return;
  AddFolder(ParentOf(path));
  Node node;
  node.path = Text(path);
  node.folder = true;
  nodes_[Folded(path)] = node;
}

void FakeFiles::AddFile(TextView path, std::string bytes) {
  AddFolder(ParentOf(path));
  Node node;
  node.path = Text(path);
  *node.bytes = std::move(bytes);
  nodes_[Folded(path)] = node;
}

void FakeFiles::FailOpen(TextView path, uint32_t error) {
  failOpen_[Folded(Resolved(path))] = error;
}

Text FakeFiles::Resolved(TextView path) const {
  if (path.empty() || IsAbsolute(path)) return Text(path);
  if (path[0] == u'\\') return currentDirectory_.substr(0, 2) + Text(path);
  const bool slash = !currentDirectory_.empty() && currentDirectory_.back() == u'\\';
  return currentDirectory_ + (slash ? u"" : u"\\") + Text(path);
}

const FakeFiles::Node* FakeFiles::Find(TextView path) const {
  auto it = nodes_.find(Folded(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

bool FakeFiles::ParentExists(TextView path) const {
  Text parent = ParentOf(path);
  if (IsDrive(parent)) return true;
  const Node* node = Find(parent);
  return node != nullptr && node->folder;
}

bool FakeFiles::Exists(TextView path) const { return Find(Resolved(path)) != nullptr; }

std::string FakeFiles::Contents(TextView path) const {
  const Node* node = Find(Resolved(path));
  return node == nullptr ? std::string() : *node->bytes;
}

std::unique_ptr<FileHandle> FakeFiles::CreateFile(TextView relative, uint32_t access,
                                                  uint32_t share, uint32_t disposition,
                                                  uint32_t attributes, uint32_t* lastError) {
  (void)share;
  (void)attributes;
  const Text path = Resolved(relative);
  auto failure = failOpen_.find(Folded(path));
  if (failure != failOpen_.end()) {
    *lastError = failure->second;
    failOpen_.erase(failure);
    return nullptr;
  }
  const bool canRead = (access & win::kGenericRead) != 0;
  const bool canWrite = (access & win::kGenericWrite) != 0;
  const Node* existing = Find(path);
  if (existing != nullptr && existing->folder) {
    *lastError = win::kErrorAccessDenied;
    return nullptr;
  }
  if (existing != nullptr) {
    if (disposition == win::kCreateAlways) existing->bytes->clear();
    *lastError = disposition == win::kOpenExisting ? win::kErrorSuccess : win::kErrorAlreadyExists;
    return std::make_unique<FakeFile>(existing->bytes, canRead, canWrite, &calls);
  }
  if (disposition == win::kOpenExisting) {
    *lastError = ParentExists(path) ? win::kErrorFileNotFound : win::kErrorPathNotFound;
    return nullptr;
  }
  if (!ParentExists(path)) {
    *lastError = win::kErrorPathNotFound;
    return nullptr;
  }
  AddFile(path, std::string());
  *lastError = win::kErrorSuccess;
  return std::make_unique<FakeFile>(Find(path)->bytes, canRead, canWrite, &calls);
}

bool FakeFiles::FindFirst(TextView pattern, FindEntry* entry) {
  const Node* node = Find(Resolved(pattern));
  if (node == nullptr) return false;
  entry->attributes = node->folder ? win::kFileAttributeDirectory : win::kFileAttributeNormal;
  entry->sizeLow = static_cast<uint32_t>(node->bytes->size());
  entry->sizeHigh = 0;
  entry->name = NameOf(node->path);
  return true;
}

bool FakeFiles::DeleteFile(TextView relative) {
  const Text path = Resolved(relative);
  auto it = nodes_.find(Folded(path));
  if (it == nodes_.end() || it->second.folder) return false;
  nodes_.erase(it);
  deleted_.push_back(Text(path));
  return true;
}

bool FakeFiles::SetCurrentDirectory(TextView relative) {
  const Text path = Resolved(relative);
  const Node* node = Find(path);
  if (!IsDrive(path) && (node == nullptr || !node->folder)) return false;
  currentDirectory_ = Text(path);
  return true;
}

}  // namespace prereq::fake
