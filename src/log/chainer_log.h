// The process-wide log file.
#pragma once

#include "config/general_options.h"
#include "platform/types.h"

namespace prereq {

class ChainerLog {
 public:
  // Switches logging on when the chainer section names a log file.
  void EnableLogging(const ChainerSection& section);
  bool IsLoggingOn() const { return loggingOn_; }
  void WriteEntry(TextView message);
  // At process exit, after the entry function has returned.
  void CloseLog();

 private:
  bool loggingOn_ = false;
  Text path_;
};

}  // namespace prereq
