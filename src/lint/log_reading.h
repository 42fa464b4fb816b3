// A chainer log read back: the runs it holds (one file may collect several) and their entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prereq::lint {

struct LogEntry {
  uint32_t line = 0;    // the line of the file its time stamp stands on
  std::string message;  // UTF-8, after the time stamp and '-'; lines that continue it (the
                        // system's texts end in a line break of their own) joined with '\n'
};

struct LogRun {
  uint32_t line = 0;  // the line of its "<< Quillon (x86) Log >>"; 0 for entries before any
  std::vector<LogEntry> entries;
  bool ended = false;  // its last entry is the closing one
};

// The log's bytes: UTF-16LE (as the chainer writes it, with or without its mark), or UTF-8 when
// it holds no NUL byte (a log converted by hand).
std::vector<LogRun> ReadLogRuns(const std::string& bytes);

inline constexpr const char* kLogClosing = "=====================End of Log=====================";

}  // namespace prereq::lint
