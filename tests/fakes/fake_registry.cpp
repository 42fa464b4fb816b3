/*
 * Keeps a registry in memory as one ordered map, from a folded full key name to a key with its
 * values, and serves wide handles, narrow calls and test setup from it. A path is first placed in
 * the 32-bit or 64-bit view, then turned into a map name by KeyName, and only then looked up. Open
 * handles carry just that name and search the map again on each call, so they notice a key deleted
 * meanwhile. Failures planted by a test wait in maps of their own and are used up by the first
 * call that meets them, so a retry goes through.
 */
#include "fakes/fake_registry.h"

#include <algorithm>
#include <cstring>

#include "fakes/fake_text.h"

namespace prereq::fake {
namespace {

// The step through unsigned char keeps bytes from 0x80 up in range: where char is signed, 0xE9
// would otherwise become 0xFFE9.
Text Widened(const std::string& narrow) {
  Text text;
  for (char c : narrow) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return text;
}

// The zero character keeps key name and value name apart. The key name must already come from
// KeyName, as only the value name is folded here.
Text QueryKey(const Text& keyName, TextView name) { return keyName + u'\0' + Folded(name); }

std::string Utf16Bytes(const std::string& narrow) {
  std::string bytes;
  for (char c : narrow) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

bool IsTextType(uint32_t type) {
  return type == win::kRegSz || type == win::kRegExpandSz || type == win::kRegMultiSz;
}

// Works unit by unit, so a character stored as a surrogate pair becomes two question marks.
std::string Narrowed(TextView text) {
  std::string narrow;
  for (char16_t c : text) narrow.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return narrow;
}

// What a narrow read delivers: a text type turned back into single bytes, anything else as it is.
std::string NarrowData(const FakeRegistry::Value& value) {
  if (!IsTextType(value.type)) return value.bytes;
  Text text;
  // Joins two bytes, low one first, and drops an odd last byte. A stored terminator is kept: 61 00
  // 62 00 00 00 gives three characters, the last one zero.
  for (size_t i = 0; i + 1 < value.bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(value.bytes[i]) |
                                         static_cast<unsigned char>(value.bytes[i + 1]) << 8));
  }
  return Narrowed(text);
}

// The first component of a path and the rest after its backslash.
std::pair<TextView, TextView> FirstAndRest(TextView path) {
  const size_t slash = path.find(u'\\');
  if (slash == TextView::npos) return {path, TextView()};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// An open key, held by name rather than by pointer, so deleting the key under it leaves nothing
// dangling. The registry must outlive it, because the destructor still lowers the count of open
// keys there.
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
  uint32_t SetValue(TextView name, uint32_t type, const void* data, uint32_t size) override {
    return registry_.Set(keyName_, name, type,
                         std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
  }

 private:
  FakeRegistry& registry_;
  Text keyName_;
};

}  // namespace

// The root's number in decimal, then a backslash and the folded path: root 5 with Software\X gives
// 5\SOFTWARE\X. A bare root gets no backslash, which is how Query recognises one.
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

// Maps a path to where the chosen view really stores it, in the caller's spelling. In the 32-bit
// view of LocalMachine, Software\Foo becomes Software\Wow6432Node\Foo, and Software alone becomes
// Software\Wow6432Node; other roots and other first components stay as they are.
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

// Where test setup puts a path: in the 32-bit view, unless the key or one above it was marked as
// 64-bit only, when the path is used unredirected.
Text FakeRegistry::BuilderPath(RegistryRoot root, TextView path) const {
  const Text name = KeyName(root, path);
  for (const Text& marked : only64_) {
    // The added backslash limits the prefix match to real subkeys, so marking Foo does not also
    // catch FooBar.
    if (name == marked || name.rfind(marked + u"\\", 0) == 0) return Text(path);
  }
  return InView(root, path, false);
}

void FakeRegistry::AddKey(RegistryRoot root, TextView path) {
  AddKeyAt(root, BuilderPath(root, path));
}

// Creates every key along the path, so that Enum finds the intermediate ones too. For A\B it adds
// A when i is 1 and A\B, named B, when i is 3; the loop runs one past the last character to close
// the last component.
void FakeRegistry::AddKeyAt(RegistryRoot root, TextView path) {
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != u'\\') continue;
    Key& key = keys_[KeyName(root, path.substr(0, i))];
    // A key that exists already keeps the spelling it was first created with.
    if (key.name.empty()) key.name = Text(path.substr(start, i - start));
    start = i + 1;
  }
}

void FakeRegistry::SetOnlyIn64BitView(RegistryRoot root, TextView path) {
  // The mark has to be in place before AddKey, which asks BuilderPath for the location; otherwise
  // the key would land in the 32-bit view. Keys added below this path earlier are not moved.
  only64_.insert(KeyName(root, path));
  AddKey(root, path);
}

uint32_t FakeRegistry::DeleteKeyIn64BitView(RegistryRoot root, TextView path) {
  return DeleteKeyAt(root, path);
}

void FakeRegistry::AddValue(RegistryRoot root, TextView path, TextView name, uint32_t type,
                            std::string bytes) {
  AddKey(root, path);
  // AddKey has just created this entry through the same BuilderPath, so the lookup finds a key
  // that already has its name.
  Value& value = keys_[KeyName(root, BuilderPath(root, path))].values[Folded(name)];
  if (value.name.empty()) value.name = Text(name);
  value.type = type;
  value.bytes = std::move(bytes);
}

void FakeRegistry::SetString(RegistryRoot root, TextView path, TextView name, TextView text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  // The terminator is stored and counted as part of the value: "Hi" becomes 48 00 69 00 00 00, six
  // bytes.
  bytes.append(2, '\0');
  AddValue(root, path, name, win::kRegSz, bytes);
}

void FakeRegistry::SetDword(RegistryRoot root, TextView path, TextView name, uint32_t value) {
  std::string bytes;
  // Lowest byte first, so 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  AddValue(root, path, name, win::kRegDword, bytes);
}

// Plants one failure for the next open of this key; creating the key and most narrow calls use it
// up as well. An error of 0 has no effect, since TakeOpenFailure returns 0 for "nothing planted".
void FakeRegistry::FailOpen(RegistryRoot root, TextView path, uint32_t error) {
  failOpen_[KeyName(root, BuilderPath(root, path))] = error;
}

// Needs neither the key nor the value to exist, as the planted error is looked for before both.
void FakeRegistry::FailQuery(RegistryRoot root, TextView path, TextView name, uint32_t error) {
  failQuery_[QueryKey(KeyName(root, BuilderPath(root, path)), name)] = error;
}

uint32_t FakeRegistry::DeleteKeyA(RegistryRoot root, const std::string& subKey) {
  return DeleteKeyAt(root, InView(root, Widened(subKey), false));
}

uint32_t FakeRegistry::DeleteKeyAt(RegistryRoot root, TextView path) {
  const Text name = KeyName(root, path);
  // A root itself cannot be deleted; an empty path is answered like a missing key.
  if (path.empty() || keys_.count(name) == 0) return win::kErrorFileNotFound;
  // In the ordered map the first name from here on is a subkey if there is one. The backslash
  // keeps a sibling such as Foo2 from counting as a child of Foo.
  auto child = keys_.lower_bound(name + u"\\");
  if (child != keys_.end() && child->first.rfind(name + u"\\", 0) == 0) {
    return win::kErrorAccessDenied;
  }
  keys_.erase(name);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::CreateKey(RegistryRoot root, TextView path) {
  constexpr size_t kLongestKeyName = 255;
  // Checks the length of every component before anything is added, so a refused path leaves no
  // partial keys. For A\B the components are 0 to 1 and 2 to 3; start then becomes 4, past the
  // size of 3, and the loop ends.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find(u'\\', start), path.size());
    if (end - start > kLongestKeyName) return win::kErrorInvalidParameter;
    start = end + 1;
  }
  AddKeyAt(root, InView(root, path, false));
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::CreateKeyA(RegistryRoot root, const std::string& subKey) {
  return CreateKey(root, Widened(subKey));
}

bool FakeRegistry::KeyExistsA(RegistryRoot root, const std::string& subKey) {
  // A root exists even when the map has no entry for it. Planted open failures are neither
  // reported nor used up here.
  return subKey.empty() || keys_.count(KeyName(root, InView(root, Widened(subKey), false))) != 0;
}

std::unique_ptr<RegistryKey> FakeRegistry::OpenKey(RegistryRoot root, TextView subKey,
                                                   uint32_t* error) {
  return Open(root, subKey, false, error);
}

std::unique_ptr<RegistryKey> FakeRegistry::Open(RegistryRoot root, TextView subKey, bool view64,
                                                uint32_t* error) {
  // Recorded as the caller wrote it, before redirection, and also when the open then fails.
  openRequests.emplace_back(subKey);
  Text name = KeyName(root, InView(root, subKey, view64));
  // Comes before the existence check, so a planted error wins over "not found" for a missing key.
  if (const uint32_t failure = TakeOpenFailure(name)) {
    *error = failure;
    return nullptr;
  }
  // A root opens without an entry in the map; Query allows for that case.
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

uint32_t FakeRegistry::TakeOpenFailure(const Text& keyName) {
  auto failure = failOpen_.find(keyName);
  if (failure == failOpen_.end()) return 0;
  const uint32_t error = failure->second;
  // Removed once read, so only one call fails.
  failOpen_.erase(failure);
  return error;
}

Text FakeRegistry::NarrowKeyName(RegistryRoot root, const std::string& subKey) {
  return KeyName(root, InView(root, Widened(subKey), false));
}

// Looks in the 32-bit view without regard to 64-bit-only marks, so a value under a marked key that
// redirection would move is not found. The pointer refers into the registry and is good only while
// the value exists.
const FakeRegistry::Value* FakeRegistry::Find(RegistryRoot root, TextView path,
                                              TextView name) const {
  auto key = keys_.find(KeyName(root, InView(root, path, false)));
  if (key == keys_.end()) return nullptr;
  auto value = key->second.values.find(Folded(name));
  return value == key->second.values.end() ? nullptr : &value->second;
}

std::unique_ptr<RegistryKey> FakeRegistry::CreateKeyEx(RegistryRoot root, TextView subKey,
                                                       uint32_t access, uint32_t* error) {
  lastAccess = access;
  const Text path = InView(root, subKey, (access & win::kKeyWow6464Key) != 0);
  Text name = KeyName(root, path);
  // Taken before the key is added, so a failed creation leaves no key behind. An existing key is
  // simply opened, with its values kept.
  if (const uint32_t failure = TakeOpenFailure(name)) {
    *error = failure;
    return nullptr;
  }
  AddKeyAt(root, path);
  *error = win::kErrorSuccess;
  return std::make_unique<FakeKey>(*this, std::move(name));
}

// Replaces type and bytes but keeps the first spelling of the name. It does not create the key: a
// handle whose key was deleted gets kErrorKeyDeleted.
uint32_t FakeRegistry::Set(const Text& keyName, TextView name, uint32_t type, std::string bytes) {
  Key* key = Find(keyName);
  if (key == nullptr) return win::kErrorKeyDeleted;
  Value& value = key->values[Folded(name)];
  if (value.name.empty()) value.name = Text(name);
  value.type = type;
  value.bytes = std::move(bytes);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::QueryValueA(RegistryRoot root, const std::string& subKey,
                                   const std::string& name, std::string* data) {
  const Text keyName = NarrowKeyName(root, subKey);
  // An open failure ends the call first and leaves a planted query failure waiting for the next
  // one. The caller's data is written only on success.
  if (const uint32_t failure = TakeOpenFailure(keyName)) return failure;
  auto failure = failQuery_.find(QueryKey(keyName, Widened(name)));
  if (failure != failQuery_.end()) {
    const uint32_t error = failure->second;
    failQuery_.erase(failure);
    return error;
  }
  Key* key = Find(keyName);
  if (key == nullptr) return win::kErrorFileNotFound;
  auto it = key->values.find(Folded(Widened(name)));
  if (it == key->values.end()) return win::kErrorFileNotFound;
  *data = NarrowData(it->second);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::SetTextA(RegistryRoot root, const std::string& subKey,
                                const std::string& name, const std::string& text) {
  const Text keyName = NarrowKeyName(root, subKey);
  if (const uint32_t failure = TakeOpenFailure(keyName)) return failure;
  // Set refuses a missing key, so the key is created first.
  AddKeyAt(root, InView(root, Widened(subKey), false));
  // The system counts the terminator that follows a text not counted with it.
  return Set(keyName, Widened(name), win::kRegSz,
             Utf16Bytes(text.empty() ? text : text + std::string(1, '\0')));
}

uint32_t FakeRegistry::DeleteValueA(RegistryRoot root, const std::string& subKey,
                                    const std::string& name) {
  const Text keyName = NarrowKeyName(root, subKey);
  if (const uint32_t failure = TakeOpenFailure(keyName)) return failure;
  Key* key = Find(keyName);
  // A missing key and a missing value give the same error.
  if (key == nullptr || key->values.erase(Folded(Widened(name))) == 0) {
    return win::kErrorFileNotFound;
  }
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::EnumValuesA(RegistryRoot root, const std::string& subKey,
                                   std::vector<NarrowValue>* values) {
  const Text keyName = NarrowKeyName(root, subKey);
  if (const uint32_t failure = TakeOpenFailure(keyName)) return failure;
  Key* key = Find(keyName);
  if (key == nullptr) return win::kErrorFileNotFound;
  std::vector<NarrowValue> found;
  for (const auto& entry : key->values) {
    found.push_back({Narrowed(entry.second.name), NarrowData(entry.second)});
  }
  *values = std::move(found);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::Enum(const Text& keyName, uint32_t index, Text* name) {
  if (Find(keyName) == nullptr) return win::kErrorKeyDeleted;
  const Text prefix = keyName + u"\\";
  uint32_t seen = 0;
  // All names below the key stand together in the ordered map, so the first one without the prefix
  // ends the search. With subkeys A, A\X and B, index 1 gives B, because deeper names are passed
  // over without being counted.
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
  // A call that only asks for the size is recorded as 0.
  offeredSizes.push_back(data != nullptr && size != nullptr ? *size : 0);
  auto failure = failQuery_.find(QueryKey(keyName, name));
  if (failure != failQuery_.end()) {
    const uint32_t error = failure->second;
    failQuery_.erase(failure);
    return error;
  }
  // A root without an entry just has no values; any other name without one belongs to a key
  // deleted while its handle was open.
  const bool isRoot = keyName.find(u'\\') == Text::npos;
  Key* key = Find(keyName);
  if (key == nullptr) return isRoot ? win::kErrorFileNotFound : win::kErrorKeyDeleted;
  auto it = key->values.find(Folded(name));
  if (it == key->values.end()) return win::kErrorFileNotFound;
  const Value& value = it->second;
  if (type != nullptr) *type = value.type;
  if (size == nullptr) return win::kErrorSuccess;
  const auto needed = static_cast<uint32_t>(value.bytes.size());
  // With a buffer that is too small, the caller gets the size needed and no data: "Hi" in a 4-byte
  // buffer gives kErrorMoreData and 6. Without a buffer the same size comes back with success. The
  // type is already set in both cases.
  if (data != nullptr && *size < needed) {
    *size = needed;
    return win::kErrorMoreData;
  }
  if (data != nullptr) std::memcpy(data, value.bytes.data(), needed);
  *size = needed;
  return win::kErrorSuccess;
}

}  // namespace prereq::fake
