#include "fakes/fake_registry.h"

#include <cstring>

#include "fakes/fake_text.h"

namespace prereq::fake {
namespace {

Text Widened(const std::string& narrow) {
  Text text;
  for (char c : narrow) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return text;
}

Text QueryKey(const Text& keyName, TextView name) { return keyName + u'\0' + Folded(name); }

// The first component of a path and the rest after its backslash.
std::pair<TextView, TextView> FirstAndRest(TextView path) {
  const size_t slash = path.find(u'\\');
  if (slash == TextView::npos) return {path, TextView()};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

class FakeKey final : public RegistryKey {
 public:
  FakeKey(FakeRegistry& registry, Text keyName)
      : registry_(registry), keyName_(std::move(keyName)) {
    ++registry_.openKeys;
  }
  ~FakeKey() override { --registry_.openKeys; }
  uint32_t QueryValue(TextView name, uint32_t* type, void* data, uint32_t* size) override {
    return registry_.Query(keyName_, name, type, data, size);
  }
  uint32_t EnumKey(uint32_t index, Text* name) override {
    return registry_.Enum(keyName_, index, name);
  }

 private:
  FakeRegistry& registry_;
  Text keyName_;
};

}  // namespace

Text FakeRegistry::KeyName(RegistryRoot root, TextView path) {
  Text name;
  for (char c : std::to_string(static_cast<uint32_t>(root)))
    name.push_back(static_cast<char16_t>(c));
  if (!path.empty()) name += u"\\" + Folded(path);
  return name;
}

FakeRegistry::Key* FakeRegistry::Find(const Text& keyName) {
  auto it = keys_.find(keyName);
  return it == keys_.end() ? nullptr : &it->second;
}

Text FakeRegistry::InView(RegistryRoot root, TextView path, bool view64) {
  const auto [first, rest] = FirstAndRest(path);
  if (view64 || root != RegistryRoot::LocalMachine || Folded(first) != u"SOFTWARE") {
    return Text(path);
  }
  // The 32-bit view's own Wow6432Node is the view itself; Classes is shared.
  const Text second = Folded(FirstAndRest(rest).first);
  if (second == u"CLASSES" || second == u"WOW6432NODE") return Text(path);
  return Text(first) + u"\\Wow6432Node" + (rest.empty() ? Text() : u"\\" + Text(rest));
}

Text FakeRegistry::BuilderPath(RegistryRoot root, TextView path) const {
  const Text name = KeyName(root, path);
  for (const Text& marked : only64_) {
    if (name == marked || name.rfind(marked + u"\\", 0) == 0) return Text(path);
  }
  return InView(root, path, false);
}

void FakeRegistry::AddKey(RegistryRoot root, TextView path) {
  AddKeyAt(root, BuilderPath(root, path));
}

void FakeRegistry::AddKeyAt(RegistryRoot root, TextView path) {
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != u'\\') continue;
    Key& key = keys_[KeyName(root, path.substr(0, i))];
    if (key.name.empty()) key.name = Text(path.substr(start, i - start));
    start = i + 1;
  }
}

void FakeRegistry::SetOnlyIn64BitView(RegistryRoot root, TextView path) {
  only64_.insert(KeyName(root, path));
  AddKey(root, path);
}

uint32_t FakeRegistry::DeleteKeyIn64BitView(RegistryRoot root, TextView path) {
  return DeleteKeyAt(root, path);
}

void FakeRegistry::AddValue(RegistryRoot root, TextView path, TextView name, uint32_t type,
                            std::string bytes) {
  AddKey(root, path);
  Value& value = keys_[KeyName(root, BuilderPath(root, path))].values[Folded(name)];
  value.type = type;
  value.bytes = std::move(bytes);
}

void FakeRegistry::SetString(RegistryRoot root, TextView path, TextView name, TextView text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  bytes.append(2, '\0');
  AddValue(root, path, name, win::kRegSz, bytes);
}

void FakeRegistry::SetDword(RegistryRoot root, TextView path, TextView name, uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  AddValue(root, path, name, win::kRegDword, bytes);
}

void FakeRegistry::FailOpen(RegistryRoot root, TextView path, uint32_t error) {
  failOpen_[KeyName(root, BuilderPath(root, path))] = error;
}

void FakeRegistry::FailQuery(RegistryRoot root, TextView path, TextView name, uint32_t error) {
  failQuery_[QueryKey(KeyName(root, BuilderPath(root, path)), name)] = error;
}

uint32_t FakeRegistry::DeleteKeyA(RegistryRoot root, const std::string& subKey) {
  return DeleteKeyAt(root, InView(root, Widened(subKey), false));
}

uint32_t FakeRegistry::DeleteKeyAt(RegistryRoot root, TextView path) {
  const Text name = KeyName(root, path);
  if (path.empty() || keys_.count(name) == 0) return win::kErrorFileNotFound;
  auto child = keys_.lower_bound(name + u"\\");
  if (child != keys_.end() && child->first.rfind(name + u"\\", 0) == 0) {
    return win::kErrorAccessDenied;
  }
  keys_.erase(name);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::CreateKeyA(RegistryRoot root, const std::string& subKey) {
  AddKeyAt(root, InView(root, Widened(subKey), false));
  return win::kErrorSuccess;
}

bool FakeRegistry::KeyExistsA(RegistryRoot root, const std::string& subKey) {
  return subKey.empty() || keys_.count(KeyName(root, InView(root, Widened(subKey), false))) != 0;
}

std::unique_ptr<RegistryKey> FakeRegistry::OpenKey(RegistryRoot root, TextView subKey,
                                                   uint32_t* error) {
  return Open(root, subKey, false, error);
}

std::unique_ptr<RegistryKey> FakeRegistry::Open(RegistryRoot root, TextView subKey, bool view64,
                                                uint32_t* error) {
  openRequests.emplace_back(subKey);
  Text name = KeyName(root, InView(root, subKey, view64));
  auto failure = failOpen_.find(name);
  if (failure != failOpen_.end()) {
    *error = failure->second;
    failOpen_.erase(failure);
    return nullptr;
  }
  if (!subKey.empty() && Find(name) == nullptr) {
    *error = win::kErrorFileNotFound;
    return nullptr;
  }
  *error = win::kErrorSuccess;
  return std::make_unique<FakeKey>(*this, std::move(name));
}

std::unique_ptr<RegistryKey> FakeRegistry::OpenKeyEx(RegistryRoot root, TextView subKey,
                                                     uint32_t access, uint32_t* error) {
  lastAccess = access;
  return Open(root, subKey, (access & win::kKeyWow6464Key) != 0, error);
}

uint32_t FakeRegistry::Enum(const Text& keyName, uint32_t index, Text* name) {
  if (Find(keyName) == nullptr) return win::kErrorKeyDeleted;
  const Text prefix = keyName + u"\\";
  uint32_t seen = 0;
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    if (it->first.find(u'\\', prefix.size()) != Text::npos) continue;
    if (seen++ == index) {
      *name = it->second.name;
      return win::kErrorSuccess;
    }
  }
  return 259;  // ERROR_NO_MORE_ITEMS
}

uint32_t FakeRegistry::Query(const Text& keyName, TextView name, uint32_t* type, void* data,
                             uint32_t* size) {
  offeredSizes.push_back(data != nullptr && size != nullptr ? *size : 0);
  auto failure = failQuery_.find(QueryKey(keyName, name));
  if (failure != failQuery_.end()) {
    const uint32_t error = failure->second;
    failQuery_.erase(failure);
    return error;
  }
  const bool isRoot = keyName.find(u'\\') == Text::npos;
  Key* key = Find(keyName);
  if (key == nullptr) return isRoot ? win::kErrorFileNotFound : win::kErrorKeyDeleted;
  auto it = key->values.find(Folded(name));
  if (it == key->values.end()) return win::kErrorFileNotFound;
  const Value& value = it->second;
  if (type != nullptr) *type = value.type;
  if (size == nullptr) return win::kErrorSuccess;
  const auto needed = static_cast<uint32_t>(value.bytes.size());
  if (data != nullptr && *size < needed) {
    *size = needed;
    return win::kErrorMoreData;
  }
  if (data != nullptr) std::memcpy(data, value.bytes.data(), needed);
  *size = needed;
  return win::kErrorSuccess;
}

}  // namespace prereq::fake
