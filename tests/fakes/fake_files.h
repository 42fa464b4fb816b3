// An in-memory file system with Windows path rules: files, folders, listings with wildcards,
// drives, temporary names, short names and version resources. Every path, given to a builder or
// a call, is first read as the system reads it: '/' separates like '\', runs of separators count
// as one, "." and ".." are resolved (never above the root), a folder name inside the path loses
// one trailing dot and the last name all its trailing dots and blanks; "\\?\" paths are taken
// as they are. An open file refuses a second open that its share mode does not allow, and
// cannot be deleted (no caller shares delete access, so the delete-pending state is not modelled).
// Names are compared with ASCII letters folded only; Windows and Wine fold every letter ("é" opens
// "É"). No rule of the product compares names itself (cleanup containment compares
// the configuration's text exactly), so only a test that spells one non-ASCII name in two cases
// would see the difference.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace prereq::fake {

// What a file's version resource holds, as the version queries see it.
struct VersionResource {
  bool hasFixedRecord = true;
  uint32_t versionMs = 0;
  uint32_t versionLs = 0;
  bool hasTranslation = true;
  uint16_t language = 0x0409;
  uint16_t codePage = 0x04B0;
  // Text values by sub-block, such as "\StringFileInfo\040904b0\ProductName" (case ignored).
  std::map<Text, Text> strings;
};

// One WriteFile or FlushFileBuffers on any handle, in call order.
struct FileCall {
  enum Kind { Write, Flush } kind;
  uint32_t bytes;  // for writes
};

// Relative paths are taken against the current directory, as the system does.
class FakeFiles final : public Files {
 public:
  // The handles open on one file: by handle, what it may do and what it lets others do.
  struct Openings {
    struct Opening {
      uint32_t access;
      uint32_t share;
    };
    std::map<int, Opening> handles;
    int next = 0;
  };
  struct Node {
    Text path;  // as created, resolved
    bool folder = false;
    std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
    std::shared_ptr<Openings> openings = std::make_shared<Openings>();
    uint64_t listedSize = 0;  // when not 0, the size a listing reports in place of the bytes'
    uint32_t index = 0;       // the file index of its identity: kept by a move, new for a new node
    bool reparsePoint = false;
    uint64_t hole = 0;  // zeros before the bytes that no test holds (a sparse file)
  };

  FakeFiles();

  // Builders. Parent folders are created as needed. Drive roots ("C:") and UNC servers
  // ("\\server") always exist.
  void AddFolder(TextView path);
  void AddFile(TextView path, std::string bytes);
  // A sparse file: hole bytes of zeros that take no memory, then the bytes, which are all that
  // Contents shows. Reads, sizes and appends see the whole file; a write into the hole fails.
  void AddSparseFile(TextView path, uint64_t hole, std::string bytes);
  // The zeros before the bytes of a sparse file (0 for any other).
  uint64_t HoleOf(TextView path) const;
  // Replaces the drive list; roots are given as "C:\".
  void SetDrives(std::vector<std::pair<Text, uint32_t>> rootsAndTypes);
  // The short form of an existing path, which also stands for it in the paths below it.
  void SetShortPath(TextView path, TextView shortPath);
  // The folder (made when missing) becomes a junction or a symbolic link: listings report
  // FILE_ATTRIBUTE_REPARSE_POINT for it. Where it leads is not modelled: its paths stay its own.
  void SetReparsePoint(TextView path);
  // Makes the listings, and the low 32 bits of the size of a handle opened on it, report the file
  // (made when missing) with this size, such as one of more than 4 GiB that no test needs to hold.
  void SetListedSize(TextView path, uint64_t size);
  // Gives the file (made when missing) a version resource.
  void SetVersionResource(TextView path, VersionResource resource);
  // A version resource with the fixed version and, when given, a ProductName under the
  // translation.
  void SetFileVersion(TextView path, uint32_t versionMs, uint32_t versionLs,
                      TextView productName = u"", uint16_t language = 0x0409,
                      uint16_t codePage = 0x04B0);
  // The version resource the system reads for a path, redirection applied.
  const VersionResource* VersionResourceOf(TextView path) const;
  // From now on the calls of the family (not the builders and the checks below) see
  // system32Folder as syswow64Folder while *redirectionOff is false, as a 32-bit program on
  // 64-bit Windows does.
  void ModelWow64Redirection(const bool* redirectionOff) { redirectionOff_ = redirectionOff; }
  Text system32Folder = u"C:\\windows\\system32";
  Text syswow64Folder = u"C:\\windows\\syswow64";

  // Failures, each for the next call of that kind only.
  void FailOpen(TextView path, uint32_t error);
  void FailCreateDirectory(TextView path, uint32_t error);
  void FailListFolder(TextView pattern, uint32_t error);
  void FailTempFileName(uint32_t error) { failTempFileName_ = error; }
  // Another program holds the existing file open without sharing: it can be neither opened,
  // deleted nor moved.
  void HoldOpen(TextView path);
  void FailLogicalDriveStrings() { failDriveStrings_ = true; }
  // From now on a read of the file that would deliver the byte at this offset, or one after it,
  // fails and delivers nothing.
  void FailReadsFrom(TextView path, uint64_t offset);
  // The next read of the file first appends these bytes to it, as another writer would.
  void GrowOnNextRead(TextView path, std::string more);

  bool Exists(TextView path) const;
  bool IsFolder(TextView path) const;
  std::string Contents(TextView path) const;
  const std::vector<Text>& Deleted() const { return deleted_; }
  // Every folder given to RemoveDirectory, removed or not, in order.
  const std::vector<Text>& RemoveAttempts() const { return removeAttempts_; }
  int LogicalDriveStringsCalls() const { return driveStringsCalls_; }
  // Every write and flush made through the handles of this file system.
  std::vector<FileCall> calls;
  // The bytes delivered by every read through the handles of this file system, in call order.
  std::vector<uint32_t> reads;
  // For the fake's own handles: applies the read hooks of the file at the key before a read of
  // count bytes at position; false when the read must fail.
  bool BeforeRead(const Text& key, std::string& bytes, uint64_t position, uint32_t count);
  // Every pattern given to FindFirst or ListFolder, as given, in call order.
  std::vector<Text> lookups;
  // Bytes the disk still takes: a write beyond them stores what fits and fails.
  uint64_t freeBytes = UINT64_MAX;

  std::unique_ptr<FileHandle> CreateFile(TextView path, uint32_t access, uint32_t share,
                                         uint32_t disposition, uint32_t attributes,
                                         uint32_t* lastError) override;
  bool FindFirst(TextView pattern, FindEntry* entry) override;
  uint32_t ListFolder(TextView pattern, std::vector<FindEntry>* entries) override;
  uint32_t CreateDirectory(TextView path) override;
  bool RemoveDirectory(TextView path) override;
  bool DeleteFile(TextView path) override;
  uint32_t MoveFile(TextView from, TextView to) override;
  uint32_t MoveOver(TextView from, TextView to) override;
  bool SetCurrentDirectory(TextView path) override;
  Text CurrentDirectory() override { return currentDirectory_; }
  Text TempPath() override { return tempPath; }
  Text TempFileName(TextView folder, TextView prefix, uint32_t unique,
                    uint32_t* lastError) override;
  uint32_t LogicalDriveStrings(uint32_t bufferChars, Text* roots) override;
  uint32_t DriveType(TextView root) override;
  // freeBytes, for any folder that exists.
  bool DiskFreeSpace(TextView folder, uint64_t* bytes) override;
  Text ShortPathName(TextView path) override;
  // The path as Absolute reads it: the fake's own reading of the system's path rules.
  Text FullPathName(TextView path) override;
  // Short paths (SetShortPath) and "\\.\C:" name the same file as the long path; one volume per
  // drive letter.
  bool IdentityOf(TextView path, FileIdentity* identity) override;
  bool PathIsDirectory(TextView path) override;

  Text tempPath = u"C:\\Users\\u\\AppData\\Local\\Temp\\";
  // Temporary names start from the same number on every call, as the system's do within one tick
  // of its clock: a name whose file was deleted comes back.
  bool tempNamesFromOneClockTick = false;

 private:
  // Against the current folder; Resolved also applies the redirection.
  Text Absolute(TextView path) const;
  Text Resolved(TextView path) const;
  // The path with a leading short form (SetShortPath) read as the long path it stands for.
  Text LongFormOf(const Text& path) const;
  uint32_t List(const Text& pattern, std::vector<FindEntry>* entries);
  const Node* Find(TextView path) const;
  bool FolderExists(TextView path) const;
  bool ParentExists(TextView path) const;
  bool HasChildren(TextView folder) const;

  std::map<Text, Node> nodes_;  // keyed by the case-folded path
  std::map<Text, VersionResource> versions_;
  std::map<Text, Text> shortPaths_;
  std::vector<std::pair<Text, uint32_t>> drives_;
  std::map<Text, uint32_t> failOpen_;
  std::map<Text, uint32_t> failCreateDirectory_;
  std::map<Text, uint32_t> failListFolder_;
  uint32_t failTempFileName_ = 0;
  bool failDriveStrings_ = false;
  int driveStringsCalls_ = 0;
  uint32_t nextTempNumber_ = 0x1A2B;
  uint32_t lastIndex_ = 0;
  std::vector<Text> deleted_;
  std::vector<Text> removeAttempts_;
  std::map<Text, uint64_t> failReadsFrom_;
  std::map<Text, std::string> growOnRead_;
  Text currentDirectory_ = u"C:\\";
  const bool* redirectionOff_ = nullptr;
};

}  // namespace prereq::fake
