#include "log/chainer_log.h"

namespace prereq {

void ChainerLog::EnableLogging(const ChainerSection& section) {
  // Writing the log file is not built yet: logging stays off, so nothing is written anywhere.
  (void)section;
}

void ChainerLog::WriteEntry(TextView message) { (void)message; }

void ChainerLog::CloseLog() {}

}  // namespace prereq
