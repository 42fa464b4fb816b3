// The process-wide log file: UTF-16LE, appended, one time-stamped line per entry, each entry
// written and flushed whole from any thread.
#pragma once

#include <cstdint>
#include <memory>

#include "log/error_text.h"
#include "log/log_line.h"
#include "platform/files.h"
#include "platform/sync.h"
#include "platform/system_info.h"
#include "platform/types.h"

namespace prereq {

constexpr char16_t kLogHeader[] = u"\r\n<< Quillon (x86) Log >>\r\n";
constexpr char16_t kLogEndMessage[] = u"=====================End of Log=====================";

class ChainerLog {
 public:
  ChainerLog(Files& files, SystemInfo& system, Sync& sync);
  ChainerLog(const ChainerLog&) = delete;
  ChainerLog& operator=(const ChainerLog&) = delete;

  // Switches logging on when logPath is not empty. Called on the main thread before any other
  // thread exists.
  void EnableLogging(TextView logPath);
  bool IsLoggingOn() const { return loggingOn_; }
  // One entry: time stamp, "-", the message, CR LF, written with one write and one flush. Opens
  // the file first when it is not open; an entry that finds no open file is lost. Nothing at all
  // while logging is off.
  void WriteEntry(TextView message);
  // At process exit, after the entry function has returned: the last entry, then the file and
  // the lock go.
  void CloseLog();
  Text ErrorText(uint32_t code) const { return prereq::ErrorText(system_, code); }

 private:
  Lock& TheLock();
  void OpenFile();
  void WritePiece(TextView text);
  Text TimeStamp() const;
  Text SystemBlock() const;

  Files& files_;
  SystemInfo& system_;
  Sync& sync_;
  std::unique_ptr<Lock> lock_;
  bool loggingOn_ = false;
  Text path_;
  std::unique_ptr<FileHandle> file_;
};

}  // namespace prereq
