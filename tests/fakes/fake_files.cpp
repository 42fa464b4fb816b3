/*
 * Keeps a whole file system in memory and answers open, read, write, list, move and delete calls
 * from it. A path is first made absolute and normal, then sent through the system-folder
 * redirection where a call applies it, and last folded into the key under which its node is found.
 * An open handle shares the node's bytes and its table of openings, so writes show at once in the
 * node, and sharing rules can be checked against the handles still alive. Planted failures sit in
 * maps of their own under the same kind of key, and the calls consult them before doing their
 * work.
 */
#include "fakes/fake_files.h"

#include <algorithm>
#include <cstring>

#include "fakes/fake_text.h"
#include "text/text_format.h"

namespace prereq::fake {
namespace {

using Openings = FakeFiles::Openings;

// A handle takes copies of the hole and the listed size when it opens, but shares the bytes and
// the openings. It keeps plain pointers into its owner, so the FakeFiles object must outlive it.
class FakeFile final : public FileHandle {
 public:
  // The number comes from the counter in the shared table, so two handles open on one file never
  // use the same entry. The member openings_ has to stay declared before handle_, which is
  // initialised from it.
  FakeFile(const FakeFiles::Node& node, uint32_t access, uint32_t share, FakeFiles* owner, Text key)
      : bytes_(node.bytes),
        listedSize_(node.listedSize),
        hole_(node.hole),
        openings_(node.openings),
        handle_(openings_->next++),
        canRead_((access & win::kGenericRead) != 0),
        canWrite_((access & win::kGenericWrite) != 0),
        calls_(&owner->calls),
        freeBytes_(&owner->freeBytes),
        owner_(owner),
        key_(std::move(key)) {
    openings_->handles[handle_] = {access, share};
  }
  // Until this runs, DeleteFile and MoveFile refuse the file.
  ~FakeFile() override { openings_->handles.erase(handle_); }
  FakeFile(const FakeFile&) = delete;
  FakeFile& operator=(const FakeFile&) = delete;
  bool Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    *read = 0;
    if (!canRead_) return Fail(win::kErrorAccessDenied);
    // This comes before any size is measured, because BeforeRead may append to these same bytes.
    if (!owner_->BeforeRead(key_, *bytes_, position_, bytes)) return Fail(win::kErrorReadFault);
    // A read that starts in the hole also stops at its end, even when stored bytes follow. With a
    // hole of 10 and the position at 6, a request for 20 returns 4 zeros, and the next read starts
    // at stored byte 0.
    if (position_ < hole_) {  // the hole reads as zeros
      const uint64_t n = std::min<uint64_t>(bytes, hole_ - position_);
      std::memset(buffer, 0, n);
      position_ += n;
      *read = static_cast<uint32_t>(n);
      owner_->reads.push_back(*read);
      return true;
    }
    const uint64_t at = position_ - hole_;
    // At or past the end nothing is available, so the read succeeds with a count of 0, which is
    // how a caller sees the end of the file.
    size_t available = at < bytes_->size() ? bytes_->size() - at : 0;
    size_t n = bytes < available ? bytes : available;
    if (n != 0) std::memcpy(buffer, bytes_->data() + at, n);
    position_ += n;
    *read = static_cast<uint32_t>(n);
    // The log holds the bytes delivered, not those requested, and includes the 0 at the end of the
    // file. Failed reads leave no entry.
    owner_->reads.push_back(*read);
    return true;
  }
  bool Write(const void* buffer, uint32_t bytes, uint32_t* written) override {
    *written = 0;
    // Logged before the checks and with the requested count, so refused and partial writes appear
    // in the log too.
    calls_->push_back({FileCall::Write, bytes});
    if (!canWrite_) return Fail(win::kErrorAccessDenied);
    if (position_ < hole_) return Fail(win::kErrorInvalidParameter);  // no test writes there
    // The budget is shared by all handles of the owner. With 4 bytes free, a write of 10 stores 4,
    // reports 4 as written and still fails with the disk-full error.
    const uint32_t n = *freeBytes_ < bytes ? static_cast<uint32_t>(*freeBytes_) : bytes;
    const uint64_t at = position_ - hole_;
    // After a seek past the end, growing the string fills the gap with zero bytes.
    if (bytes_->size() < at + n) bytes_->resize(at + n);
    std::memcpy(bytes_->data() + at, buffer, n);
    position_ += n;
    *freeBytes_ -= n;
    *written = n;
    return n == bytes || Fail(win::kErrorDiskFull);
  }
  // Any offset is accepted, also one past the end, where Read then returns 0 bytes and Write
  // extends the file.
  bool Seek(uint32_t offset) override {
    position_ = offset;
    return true;
  }
  bool SeekToEnd() override {
    position_ = hole_ + bytes_->size();
    return true;
  }
  bool Flush() override {
    calls_->push_back({FileCall::Flush, 0});
    return canWrite_ || Fail(win::kErrorAccessDenied);
  }
  // Drops the upper half: a size of 5 GiB comes back as 1 GiB, so larger files need Size.
  uint32_t SizeLow() override { return static_cast<uint32_t>(FullSize()); }
  bool Size(uint64_t* size) override {
    *size = FullSize();
    return true;
  }
  // A later success does not reset this, so the value has meaning only right after a call that
  // returned false.
  uint32_t LastError() const override { return lastError_; }
  // A number of its own for every handle of the fake's.
  uintptr_t SystemHandle() const override { return reinterpret_cast<uintptr_t>(this); }

 private:
  // Returns false so that a caller can record the error and leave in one expression.
  bool Fail(uint32_t error) {
    lastError_ = error;
    return false;
  }
  // A listed size replaces only the reported number; Read still ends where the stored bytes end.
  // Zero means that none was set.
  uint64_t FullSize() const { return listedSize_ != 0 ? listedSize_ : hole_ + bytes_->size(); }

  uint32_t lastError_ = 0;
  // Shared with the node, so a handle can go on using its bytes after the node has left the map.
  std::shared_ptr<std::string> bytes_;
  uint64_t listedSize_;
  uint64_t hole_;
  std::shared_ptr<Openings> openings_;
  int handle_;
  bool canRead_;
  bool canWrite_;
  // Counts from the start of the file, hole included; the index into bytes_ is position_ minus
  // hole_.
  uint64_t position_ = 0;
  std::vector<FileCall>* calls_;
  uint64_t* freeBytes_;
  FakeFiles* owner_;
  Text key_;
};

// Whether a new handle with this access and share mode may join the ones open: each side must
// share what the other one may do.
bool SharesWith(const Openings& openings, uint32_t access, uint32_t share) {
  auto allows = [](uint32_t shared, uint32_t wanted) {
    return ((wanted & win::kGenericRead) == 0 || (shared & win::kFileShareRead) != 0) &&
           ((wanted & win::kGenericWrite) == 0 || (shared & win::kFileShareWrite) != 0);
  };
  for (const auto& [handle, open] : openings.handles) {
    // Checked both ways: if an open reader shares only reading, a newcomer who wants to write is
    // refused by the first test, and a newcomer who shares nothing is refused by the second.
    if (!allows(open.share, access) || !allows(share, open.access)) return false;
  }
  return true;
}

TextView WithoutTrailingBlanksAndDots(TextView name) {
  while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.remove_suffix(1);
  return name;
}

// Where the root of an absolute path ends: after "C:" or "\\server\share"; 0 for other paths.
size_t RootLength(TextView path) {
  // This also covers "C:a", since only the colon is looked at.
  if (path.size() >= 2 && path[1] == u':') return 2;
  if (path.substr(0, 2) != u"\\\\") return 0;
  const size_t server = path.find(u'\\', 2);
  if (server == TextView::npos) return path.size();
  // For "\\srv\share\x" the result is 11, the length of "\\srv\share". Without a further backslash
  // find gives npos, and min turns that into the whole length.
  return std::min(path.find(u'\\', server + 1), path.size());
}

// The path as the system reads it before it looks anything up (see the class comment).
Text SystemForm(TextView path) {
  // The long-path form is taken literally: slashes, dots and trailing blanks all stay.
  if (path.substr(0, 4) == u"\\\\?\\") return Text(path);
  Text text(path);
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  // Measured after the slashes are turned, so that "//server/share" is recognised as well.
  const size_t rootLength = RootLength(text);
  // A relative path keeps its dots here; they are resolved once Absolute has joined it to the
  // current directory.
  if (rootLength == 0) return text;
  TextView rest = TextView(text).substr(rootLength);
  const bool closed = !rest.empty() && rest.back() == u'\\';
  std::vector<Text> names;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find(u'\\'), rest.size());
    const TextView name = rest.substr(0, end);
    // The last name has no backslash after it, so min keeps the prefix from running past the end
    // of the view.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (name.empty() || name == u".") continue;
    if (name != u"..") {
      names.emplace_back(name);
    } else if (!names.empty()) {
      // With no name left to remove, ".." is dropped, so a path can't climb above its root:
      // "C:\..\a" becomes "C:\a".
      names.pop_back();
    }
  }
  Text result = text.substr(0, rootLength);
  for (size_t i = 0; i < names.size(); ++i) {
    TextView name = names[i];
    // An inner name loses one trailing dot, the last name all its trailing blanks and dots:
    // "C:\a.\b. ." becomes "C:\a\b". The names are never empty here, so back() is valid.
    if (i + 1 < names.size() || closed) {
      if (name.back() == u'.') name.remove_suffix(1);
    } else {
      name = WithoutTrailingBlanksAndDots(name);
    }
    result += u'\\';
    result += name;
  }
  // When every name has cancelled out, the root keeps its backslash: "C:\a\.." becomes "C:\",
  // while a bare "C:" stays as it is.
  if (closed || (names.empty() && rootLength < text.size())) result += u'\\';
  return result;
}

// The parent of "C:\a" is "C:" without a backslash, the form that IsRoot accepts.
Text ParentOf(TextView path) {
  size_t slash = path.rfind(u'\\');
  return slash == TextView::npos ? Text() : Text(path.substr(0, slash));
}

// A path that ends in a backslash has an empty name, which List reports as not found.
Text NameOf(TextView path) {
  size_t slash = path.rfind(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

// "\\?\C:\a" names the same entry as "C:\a", and so does the device form "\\.\C:\a".
TextView WithoutLongPathPrefix(TextView path) {
  if (path.substr(0, 4) == u"\\\\?\\") return path.substr(4);
  const bool deviceDrive = path.size() >= 6 && path.substr(0, 4) == u"\\\\.\\" && path[5] == u':';
  return deviceDrive ? path.substr(4) : path;
}

// Folds case and prefix only. Slashes and dots must already be settled by SystemForm, or one file
// would get two keys.
Text Key(TextView path) { return Folded(WithoutLongPathPrefix(path)); }

// A drive root such as C:, or a UNC server such as \\server: always there.
bool IsRoot(TextView path) {
  // "C:\" does not count, so callers take the backslash off first. "\\server\share" does not count
  // either: a share is an ordinary folder node.
  path = WithoutLongPathPrefix(path);
  if (path.size() == 2 && path[1] == u':') return true;
  return path.size() > 2 && path[0] == u'\\' && path[1] == u'\\' &&
         path.find(u'\\', 2) == TextView::npos;
}

// Folder operations accept one trailing backslash.
TextView WithoutTrailingBackslash(TextView path) {
  // A path that is just one backslash is left alone.
  if (path.size() > 1 && path.back() == u'\\') path.remove_suffix(1);
  return path;
}

bool HasWildcard(TextView name) { return name.find_first_of(u"*?") != TextView::npos; }

// Case-insensitive match of '*' (any run) and '?' (any one character); "*.*" matches every name.
bool Matches(TextView pattern, TextView name) {
  if (pattern == u"*.*") pattern = u"*";
  if (pattern.empty()) return name.empty();
  if (pattern[0] == u'*') {
    // Tries the rest of the pattern at each possible end of the run, the empty one included. For
    // "a*c" and "abc", the star first takes nothing and fails, then takes "b" and matches.
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (Matches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != u'?' && FoldCase(pattern[0]) != FoldCase(name[0])) return false;
  return Matches(pattern.substr(1), name.substr(1));
}

// The size is split in two 32-bit halves: 5 GiB gives a high part of 1 and a low part of
// 0x40000000.
FindEntry EntryOf(const FakeFiles::Node& node, TextView name) {
  FindEntry entry;
  entry.attributes = node.folder ? win::kFileAttributeDirectory : win::kFileAttributeNormal;
  if (node.reparsePoint) entry.attributes |= win::kFileAttributeReparsePoint;
  const uint64_t size = node.folder            ? 0
                        : node.listedSize != 0 ? node.listedSize
                                               : node.hole + node.bytes->size();
  entry.sizeLow = static_cast<uint32_t>(size);
  entry.sizeHigh = static_cast<uint32_t>(size >> 32);
  entry.name = Text(name);
  return entry;
}

FindEntry DotEntry(TextView name) {
  FindEntry entry;
  entry.attributes = win::kFileAttributeDirectory;
  entry.name = Text(name);
  return entry;
}

// A planted failure is used up by the first call that meets it; the next call on that path goes
// through.
template <typename Map>
bool TakeFailure(Map& failures, TextView key, uint32_t* error) {
  auto it = failures.find(Key(key));
  if (it == failures.end()) return false;
  *error = it->second;
  failures.erase(it);
  return true;
}

}  // namespace

FakeFiles::FakeFiles() {
  drives_ = {{u"C:\\", win::kDriveFixed}};
  // A closing backslash would become part of the key, so it is taken off first.
  AddFolder(WithoutTrailingBackslash(tempPath));
}

void FakeFiles::AddFolder(TextView given) {
  const Text path = SystemForm(given);
  // This also ends the recursion through the parents. An entry already there, even a file, is left
  // untouched.
  if (path.empty() || IsRoot(path) || Find(path) != nullptr) return;
  AddFolder(ParentOf(path));
  Node node;
  node.path = Text(path);
  node.folder = true;
  node.index = ++lastIndex_;
  nodes_[Key(path)] = node;
}

// An existing entry is replaced by a new node with a new index, so IdentityOf then reports another
// file. Handles opened earlier keep the bytes they had.
void FakeFiles::AddFile(TextView given, std::string bytes) {
  const Text path = SystemForm(given);
  AddFolder(ParentOf(path));
  Node node;
  node.path = Text(path);
  node.index = ++lastIndex_;
  *node.bytes = std::move(bytes);
  nodes_[Key(path)] = node;
}

void FakeFiles::SetDrives(std::vector<std::pair<Text, uint32_t>> rootsAndTypes) {
  drives_ = std::move(rootsAndTypes);
}

void FakeFiles::SetShortPath(TextView path, TextView shortPath) {
  shortPaths_[Key(SystemForm(path))] = Text(shortPath);
}

void FakeFiles::SetReparsePoint(TextView given) {
  const Text path = SystemForm(given);
  // Does nothing if the entry exists, so the flag can also be put on a folder added earlier.
  AddFolder(path);
  nodes_[Key(path)].reparsePoint = true;
}

// Only the bytes after the hole are stored, so a file of several gigabytes costs almost no memory.
void FakeFiles::AddSparseFile(TextView path, uint64_t hole, std::string bytes) {
  AddFile(path, std::move(bytes));
  nodes_[Key(SystemForm(path))].hole = hole;
}

void FakeFiles::SetListedSize(TextView given, uint64_t size) {
  const Text path = SystemForm(given);
  if (Find(path) == nullptr) AddFile(path, "");
  nodes_[Key(path)].listedSize = size;
}

// The sub-block names are folded here, so a lookup must fold its name too.
void FakeFiles::SetVersionResource(TextView path, VersionResource resource) {
  if (Find(path) == nullptr) AddFile(path, "MZ");
  VersionResource folded = resource;
  folded.strings.clear();
  for (const auto& [subBlock, value] : resource.strings) folded.strings[Folded(subBlock)] = value;
  versions_[Key(SystemForm(path))] = folded;
}

void FakeFiles::SetFileVersion(TextView path, uint32_t versionMs, uint32_t versionLs,
                               TextView productName, uint16_t language, uint16_t codePage) {
  VersionResource resource;
  resource.versionMs = versionMs;
  resource.versionLs = versionLs;
  resource.language = language;
  resource.codePage = codePage;
  if (!productName.empty()) {
    // Language 0x409 with code page 0x4b0 gives "\StringFileInfo\040904b0\ProductName". An empty
    // product name leaves the string out altogether.
    resource.strings[FormatText(u"\\StringFileInfo\\%04x%04x\\ProductName",
                                {uint32_t{language}, uint32_t{codePage}})] = Text(productName);
  }
  SetVersionResource(path, resource);
}

// The pointer leads into the map, so it is no longer valid after DeleteFile removes that file.
const VersionResource* FakeFiles::VersionResourceOf(TextView path) const {
  auto it = versions_.find(Key(Resolved(path)));
  return it == versions_.end() ? nullptr : &it->second;
}

// Stored without redirection, while CreateFile looks under the redirected path. With redirection
// on, a test has to name the folder that is really reached.
void FakeFiles::FailOpen(TextView path, uint32_t error) { failOpen_[Key(Absolute(path))] = error; }

// Stays in force for later reads, unlike a failure from FailOpen.
void FakeFiles::FailReadsFrom(TextView path, uint64_t offset) {
  failReadsFrom_[Key(Absolute(path))] = offset;
}

void FakeFiles::GrowOnNextRead(TextView path, std::string more) {
  growOnRead_[Key(Absolute(path))] = std::move(more);
}

// Growth is applied first, so the limit is checked against the new length. The count is cut to
// what is available: with the limit at 4, a request for 100 from a 4-byte file passes, while in a
// 10-byte file 4 bytes from position 2 would end at 6, so the whole read fails.
bool FakeFiles::BeforeRead(const Text& key, std::string& bytes, uint64_t position, uint32_t count) {
  auto grow = growOnRead_.find(key);
  if (grow != growOnRead_.end()) {
    bytes += grow->second;
    growOnRead_.erase(grow);
  }
  auto fail = failReadsFrom_.find(key);
  if (fail == failReadsFrom_.end()) return true;
  const uint64_t available = position < bytes.size() ? bytes.size() - position : 0;
  return position + (count < available ? count : available) <= fail->second;
}

Text FakeFiles::Resolved(TextView path) const {
  Text absolute = Absolute(path);
  // Redirection applies only while the flag exists and is false.
  if (redirectionOff_ == nullptr || *redirectionOff_) return absolute;
  const Text folded = Key(absolute);
  const Text system = Key(system32Folder);
  if (folded.compare(0, system.size(), system) != 0) return absolute;
  // The match must end at a name boundary, or a folder such as "system32x" would be redirected
  // too.
  if (folded.size() > system.size() && folded[system.size()] != u'\\') return absolute;
  return syswow64Folder + absolute.substr(system.size());
}

Text FakeFiles::Absolute(TextView path) const {
  if (path.empty() || RootLength(path) != 0) return SystemForm(path);
  // A path with a leading backslash but no drive takes the first two characters of the current
  // directory, such as "C:".
  if (path[0] == u'\\' || path[0] == u'/') {
    return SystemForm(currentDirectory_.substr(0, 2) + Text(path));
  }
  const bool slash = !currentDirectory_.empty() && currentDirectory_.back() == u'\\';
  return SystemForm(currentDirectory_ + (slash ? u"" : u"\\") + Text(path));
}

void FakeFiles::FailCreateDirectory(TextView path, uint32_t error) {
  failCreateDirectory_[Key(WithoutTrailingBackslash(SystemForm(path)))] = error;
}

// The key is the whole pattern, wildcard included: a failure for "C:\a\*" does not touch a listing
// of "C:\a\*.txt".
void FakeFiles::FailListFolder(TextView pattern, uint32_t error) {
  failListFolder_[Key(SystemForm(pattern))] = error;
}

const FakeFiles::Node* FakeFiles::Find(TextView path) const {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

bool FakeFiles::FolderExists(TextView path) const {
  path = WithoutTrailingBackslash(path);  // "C:\" is the root of drive C:
  // Roots have no node, so this test must come before the lookup.
  if (IsRoot(path)) return true;
  const Node* node = Find(path);
  return node != nullptr && node->folder;
}

bool FakeFiles::ParentExists(TextView path) const { return FolderExists(ParentOf(path)); }

bool FakeFiles::HasChildren(TextView folder) const {
  const Text key = Key(folder);
  for (const auto& [path, node] : nodes_) {
    // Map keys are already folded, so they compare directly, and only direct children count.
    if (ParentOf(path) == key) return true;
  }
  return false;
}

// Looks at the path without redirection, so a test can see in which of the two system folders a
// file ended up.
bool FakeFiles::Exists(TextView relative) const {
  const Text path = Absolute(relative);
  return Find(path) != nullptr;
}

bool FakeFiles::IsFolder(TextView relative) const {
  const Text path = Absolute(relative);
  const Node* node = Find(path);
  return node != nullptr && node->folder;
}

// Leaves out the hole, and gives an empty string for a missing file just as for an empty one.
std::string FakeFiles::Contents(TextView relative) const {
  const Text path = Absolute(relative);
  const Node* node = Find(path);
  return node == nullptr ? std::string() : *node->bytes;
}

uint64_t FakeFiles::HoleOf(TextView relative) const {
  const Node* node = Find(Absolute(relative));
  return node == nullptr ? 0 : node->hole;
}

std::unique_ptr<FileHandle> FakeFiles::CreateFile(TextView relative, uint32_t access,
                                                  uint32_t share, uint32_t disposition,
                                                  uint32_t attributes, uint32_t* lastError) {
  const Text path = Resolved(relative);
  (void)attributes;
  // A planted failure comes before all other checks, so it works whether or not the file exists.
  if (TakeFailure(failOpen_, path, lastError)) return nullptr;
  const Node* existing = Find(path);
  if (existing != nullptr && existing->folder) {
    *lastError = win::kErrorAccessDenied;
    return nullptr;
  }
  if (existing != nullptr && disposition == win::kCreateNew) {
    *lastError = win::kErrorFileExists;
    return nullptr;
  }
  if (existing != nullptr) {
    // Tested before the truncation below, so a refused open leaves the contents intact.
    if (!SharesWith(*existing->openings, access, share)) {
      *lastError = win::kErrorSharingViolation;
      return nullptr;
    }
    if (disposition == win::kCreateAlways) {
      // The bytes are shared, so handles already open see the file emptied. The hole must be reset
      // before the new handle copies it from the node.
      existing->bytes->clear();
      nodes_[Key(path)].hole = 0;
    }
    *lastError = disposition == win::kOpenExisting ? win::kErrorSuccess : win::kErrorAlreadyExists;
    // The error is set on success too: "already exists" tells the caller that a create or
    // open-always call met an existing file.
    return std::make_unique<FakeFile>(*existing, access, share, this, Key(path));
  }
  if (disposition == win::kOpenExisting) {
    *lastError = ParentExists(path) ? win::kErrorFileNotFound : win::kErrorPathNotFound;
    return nullptr;
  }
  // AddFile would create missing parents by itself, so this check has to come first.
  if (!ParentExists(path)) {
    *lastError = win::kErrorPathNotFound;
    return nullptr;
  }
  AddFile(path, std::string());
  *lastError = win::kErrorSuccess;
  return std::make_unique<FakeFile>(*Find(path), access, share, this, Key(path));
}

bool FakeFiles::FindFirst(TextView relative, FindEntry* entry) {
  lookups.emplace_back(relative);
  std::vector<FindEntry> entries;
  List(Resolved(relative), &entries);
  // For a wildcard below the root of a drive, the first entry is usually ".", because List puts
  // the dot entries ahead of the children.
  if (entries.empty()) return false;
  *entry = entries.front();
  return true;
}

uint32_t FakeFiles::ListFolder(TextView relative, std::vector<FindEntry>* entries) {
  lookups.emplace_back(relative);
  return List(Resolved(relative), entries);
}

uint32_t FakeFiles::List(const Text& pattern, std::vector<FindEntry>* entries) {
  uint32_t error = 0;
  if (TakeFailure(failListFolder_, pattern, &error)) return error;
  const Text folder = ParentOf(pattern);
  const Text name = NameOf(pattern);
  if (!FolderExists(folder)) return win::kErrorPathNotFound;
  if (name.empty()) return win::kErrorFileNotFound;
  if (!HasWildcard(name)) {
    const Node* node = Find(pattern);
    if (node == nullptr) return win::kErrorFileNotFound;
    // The name comes from the stored path, so it has the case the file was added with, not that of
    // the pattern.
    entries->push_back(EntryOf(*node, NameOf(node->path)));
    return 0;
  }
  // Entries are appended to what the caller passed in, so only growth counts as a match. An empty
  // folder listed with "*" still succeeds through its dot entries, while an empty drive root does
  // not.
  const size_t before = entries->size();
  // Drive roots have no dot entries.
  if (!IsRoot(folder)) {
    for (TextView dots : {u".", u".."}) {
      if (Matches(name, dots)) entries->push_back(DotEntry(dots));
    }
  }
  const Text key = Key(folder);
  for (const auto& [path, node] : nodes_) {
    if (ParentOf(path) != key) continue;
    const Text childName = NameOf(node.path);
    if (Matches(name, childName)) entries->push_back(EntryOf(node, childName));
  }
  return entries->size() == before ? win::kErrorFileNotFound : 0;
}

uint32_t FakeFiles::CreateDirectory(TextView relative) {
  const Text resolved = Resolved(relative);
  const TextView path = WithoutTrailingBackslash(resolved);
  uint32_t error = 0;
  if (TakeFailure(failCreateDirectory_, path, &error)) return error;
  // A file of that name gives the same error as a folder.
  if (IsRoot(path) || Find(path) != nullptr) return win::kErrorAlreadyExists;
  if (!ParentExists(path)) return win::kErrorPathNotFound;
  AddFolder(path);
  return 0;
}

bool FakeFiles::RemoveDirectory(TextView relative) {
  const Text resolved = Resolved(relative);
  // Recorded before the checks, so failed attempts are listed too.
  removeAttempts_.push_back(resolved);
  const TextView path = WithoutTrailingBackslash(resolved);
  auto it = nodes_.find(Key(path));
  if (it == nodes_.end() || !it->second.folder || HasChildren(path)) return false;
  nodes_.erase(it);
  return true;
}

void FakeFiles::HoldOpen(TextView relative) {
  auto it = nodes_.find(Key(Resolved(relative)));
  if (it == nodes_.end()) return;
  Openings& openings = *it->second.openings;
  // Sharing nothing, this entry makes later opens for reading or writing fail, and blocks deleting
  // and moving. It belongs to no FakeFile, so no destructor takes it out.
  openings.handles[openings.next++] = {win::kGenericRead | win::kGenericWrite, 0};
}

uint32_t FakeFiles::MoveFile(TextView fromRelative, TextView toRelative) {
  const Text from = Resolved(fromRelative);
  const Text to = Resolved(toRelative);
  auto it = nodes_.find(Key(from));
  if (it == nodes_.end()) return win::kErrorFileNotFound;
  if (!it->second.openings->handles.empty()) return win::kErrorSharingViolation;
  if (Find(to) != nullptr) return win::kErrorAlreadyExists;
  if (!ParentExists(to)) return win::kErrorPathNotFound;
  // Copied before the erase, which would destroy it. The index goes along, so the file keeps its
  // identity under the new name.
  Node node = it->second;
  node.path = to;
  nodes_.erase(it);
  nodes_[Key(to)] = node;
  return 0;
}

uint32_t FakeFiles::MoveOver(TextView fromRelative, TextView toRelative) {
  const Text to = Resolved(toRelative);
  auto target = nodes_.find(Key(to));
  // The target is given up only if the source exists; otherwise it stays, and MoveFile reports the
  // missing source.
  if (target != nodes_.end() && nodes_.count(Key(Resolved(fromRelative))) != 0) {
    if (target->second.folder) return win::kErrorAccessDenied;
    if (!target->second.openings->handles.empty()) return win::kErrorSharingViolation;
    nodes_.erase(target);
  }
  return MoveFile(fromRelative, toRelative);
}

bool FakeFiles::DeleteFile(TextView relative) {
  const Text path = Resolved(relative);
  auto it = nodes_.find(Key(path));
  if (it == nodes_.end() || it->second.folder) return false;
  if (!it->second.openings->handles.empty()) return false;  // ERROR_SHARING_VIOLATION
  nodes_.erase(it);
  versions_.erase(Key(path));
  // Only successful deletions are recorded, with the redirected path.
  deleted_.push_back(Text(path));
  return true;
}

bool FakeFiles::SetCurrentDirectory(TextView relative) {
  const Text path = Resolved(relative);
  if (!FolderExists(path)) return false;
  // Kept without a closing backslash, except a drive's root.
  const TextView bare = WithoutTrailingBackslash(path);
  // The root needs its backslash because "C:" alone does not name the root folder; a failed call
  // leaves the earlier directory in place.
  currentDirectory_ = bare.size() == 2 && bare[1] == u':' ? Text(bare) + u"\\" : Text(bare);
  return true;
}

Text FakeFiles::TempFileName(TextView folder, TextView prefix, uint32_t unique,
                             uint32_t* lastError) {
  uint32_t error = win::kErrorSuccess;
  Text name;
  // At most three characters of the prefix are used: "setup" with number 0x1a gives "set1a.tmp".
  const Text base = Text(WithoutTrailingBackslash(folder)) + u'\\' + Text(prefix.substr(0, 3));
  if (failTempFileName_ != 0) {
    error = failTempFileName_;
    failTempFileName_ = 0;
  } else if (!FolderExists(WithoutTrailingBackslash(folder))) {
    error = win::kErrorDirectory;
  } else if (unique != 0) {
    // With a number given, the name is only put together: no file is created, and an existing one
    // is not noticed.
    name = base + FormatText(u"%x.tmp", {unique});
  } else {
    uint32_t number = nextTempNumber_;
    while (Find(name = base + FormatText(u"%x.tmp", {number})) != nullptr) ++number;
    // If the counter stays, each search starts from the same number, so a name is handed out again
    // as soon as its file is gone.
    if (!tempNamesFromOneClockTick) nextTempNumber_ = number + 1;
    // Creating the file reserves the name against the next search.
    AddFile(name, std::string());
  }
  if (lastError != nullptr) *lastError = error;
  return name;
}

uint32_t FakeFiles::LogicalDriveStrings(uint32_t bufferChars, Text* roots) {
  ++driveStringsCalls_;
  if (failDriveStrings_) return 0;
  Text list;
  for (const auto& drive : drives_) {
    list.append(drive.first);
    list.push_back(u'\0');
  }
  // Counts the extra null that ends the list. For "C:\" alone the list has 4 characters: a buffer
  // of 4 gets 5 back and no text, and a buffer of 5 gets the list and a result of 4.
  const uint32_t needed = static_cast<uint32_t>(list.size()) + 1;
  if (needed > bufferChars) return needed;
  *roots = list;
  return static_cast<uint32_t>(list.size());
}

bool FakeFiles::DiskFreeSpace(TextView folder, uint64_t* bytes) {
  // The amount reported is the budget that writes draw on, so it shrinks as handles write.
  if (!FolderExists(folder)) return false;
  *bytes = freeBytes;
  return true;
}

uint32_t FakeFiles::DriveType(TextView root) {
  // Compared without case or closing backslash, so "c:" finds "C:\".
  const Text key = Folded(WithoutTrailingBackslash(root));
  for (const auto& drive : drives_) {
    if (Folded(WithoutTrailingBackslash(drive.first)) == key) return drive.second;
  }
  return win::kDriveNoRootDir;
}

Text FakeFiles::ShortPathName(TextView given) {
  const Text path = SystemForm(given);
  const TextView bare = WithoutTrailingBackslash(path);
  if (!IsRoot(bare) && Find(bare) == nullptr) return Text();
  // Each component has its own short form: a folder's stands for it in every path below it.
  const TextView plain = WithoutLongPathPrefix(path);
  const Text key = Key(plain);
  // Goes from the whole path up through its parents, so the longest prefix with a short form wins.
  // If "C:\Program Files" has "C:\PROGRA~1", then "C:\Program Files\App" becomes
  // "C:\PROGRA~1\App".
  for (size_t end = key.size(); end != Text::npos && end > 0; end = key.rfind(u'\\', end - 1)) {
    auto it = shortPaths_.find(key.substr(0, end));
    if (it != shortPaths_.end()) return it->second + Text(plain.substr(end));
  }
  return Text(given);
}

// Neither redirects nor checks that the path exists.
Text FakeFiles::FullPathName(TextView path) { return Absolute(path); }

Text FakeFiles::LongFormOf(const Text& path) const {
  for (const auto& [longKey, shortPath] : shortPaths_) {
    const Text shortKey = Key(shortPath);
    const Text key = Key(path);
    // The prefix must end at a backslash or at the end of the path, so "C:\PROGRA~1" does not
    // match "C:\PROGRA~12". The result starts with a folded key, which is fine for a lookup but
    // not for display.
    if (key.compare(0, shortKey.size(), shortKey) == 0 &&
        (key.size() == shortKey.size() || key[shortKey.size()] == u'\\')) {
      return longKey + key.substr(shortKey.size());
    }
  }
  return path;
}

bool FakeFiles::IdentityOf(TextView relative, FileIdentity* identity) {
  // Short names are turned into long ones first, so that both spellings of a file lead to one node
  // and one index.
  const Text path = LongFormOf(Resolved(relative));
  const TextView plain = WithoutLongPathPrefix(path);
  // One volume per drive letter or share server.
  const uint32_t volume = 0x5EED0000u + FoldCase(plain.empty() ? u'?' : plain[0]);
  if (IsRoot(WithoutTrailingBackslash(path))) {
    *identity = FileIdentity{volume, 0, 0};
    return true;
  }
  const Node* node = Find(path);
  if (node == nullptr) return false;
  *identity = FileIdentity{volume, 0, node->index};
  return true;
}

bool FakeFiles::PathIsDirectory(TextView path) {
  return !path.empty() && FolderExists(Resolved(path));
}

}  // namespace prereq::fake
