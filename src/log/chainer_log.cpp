#include "log/chainer_log.h"

#include "text/text_format.h"

namespace prereq {
namespace {

// The basic version query holds at most this many characters of service-pack text.
constexpr size_t kBasicCsdLength = 127;

Text VersionItem(const char16_t* pattern, uint32_t value) { return FormatText(pattern, {value}); }

}  // namespace

ChainerLog::ChainerLog(Files& files, SystemInfo& system, Sync& sync)
    : files_(files), system_(system), sync_(sync) {}

// Made first by EnableLogging, before any other thread exists; WriteEntry comes here only after.
Lock& ChainerLog::TheLock() {
  if (!lock_) lock_ = sync_.CreateLock();
  return *lock_;
}

void ChainerLog::EnableLogging(TextView logPath) {
  if (logPath.empty()) return;
  LockHolder hold(TheLock());
  loggingOn_ = true;
  if (!file_) path_ = Text(logPath);
}

void ChainerLog::WriteEntry(TextView message) {
  // Without logging no file may appear, whatever a caller does.
  if (!loggingOn_) return;
  LockHolder hold(TheLock());
  if (!file_) OpenFile();
  // One write and one flush: the entry is whole on disk before the next one starts.
  Text entry = TimeStamp();
  entry.reserve(entry.size() + 1 + message.size() + 2);
  entry += u'-';
  entry += message;
  entry += u"\r\n";
  WritePiece(entry);
}

void ChainerLog::CloseLog() {
  if (loggingOn_) WriteEntry(kLogEndMessage);
  if (lock_) {
    LockHolder hold(*lock_);
    file_.reset();
  }
  lock_.reset();
}

void ChainerLog::OpenFile() {
  uint32_t error = 0;
  std::unique_ptr<FileHandle> file = files_.CreateFile(
      path_, win::kGenericRead | win::kGenericWrite, win::kFileShareRead | win::kFileShareWrite,
      win::kOpenAlways, win::kFileAttributeNormal, &error);
  if (!file) return;
  if (error == win::kErrorAlreadyExists) {
    file->SeekToEnd();
  } else if (error == win::kErrorSuccess) {
    uint32_t written = 0;
    file->Write("\xFF\xFE", 2, &written);
    file->Flush();
  } else {
    return;  // the handle closes here; the next entry tries again
  }
  file_ = std::move(file);
  WritePiece(kLogHeader);
  WritePiece(SystemBlock());
}

void ChainerLog::WritePiece(TextView text) {
  if (!file_) return;
  // The file holds the UTF-16LE code units as they are; each piece reaches the disk at once.
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  uint32_t written = 0;
  file_->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
  file_->Flush();
}

Text ChainerLog::TimeStamp() const {
  const LocalTime t = system_.GetLocalTime();
  return FormatText(u"%04d-%02d-%02d @%02d:%02d:%02d",
                    {int32_t{t.year}, int32_t{t.month}, int32_t{t.day}, int32_t{t.hour},
                     int32_t{t.minute}, int32_t{t.second}});
}

Text ChainerLog::SystemBlock() const {
  const OsVersionRecord v = system_.GetVersionEx();
  const Text csd = v.extended ? v.csdVersion : v.csdVersion.substr(0, kBasicCsdLength);
  Text block = u"<< OS Version: ";
  block += VersionItem(u" MajorVersion: %u;", v.majorVersion);
  block += VersionItem(u" MinorVersion: %u;", v.minorVersion);
  block += VersionItem(u" BuildNumber: %u;", v.buildNumber);
  block += VersionItem(u" PlatformId: %u;", v.platformId);
  block += FormatText(u" CSDVersion: %s;", {csd});
  if (v.extended) {
    block += VersionItem(u" ServicePackMajor: %u;", v.servicePackMajor);
    block += VersionItem(u" ServicePackMinor: %u;", v.servicePackMinor);
    block += VersionItem(u" SuiteMask: %u;", v.suiteMask);
    block += VersionItem(u" ProductType: %u;", v.productType);
  }
  block += u" >> \r\n\r\n";
  return block;
}

}  // namespace prereq
