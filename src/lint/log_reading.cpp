/*
 * Splits the bytes of a log into runs and their entries. Decoded makes UTF-8 of them first, then
 * ReadLogRuns goes line by line: a header opens a run, a time stamp opens an entry, and a line
 * with neither continues the entry before it.
 */
#include "lint/log_reading.h"

#include "lint/utf8.h"

namespace prereq::lint {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "2026-12-21 @13:50:09-": the length of the stamp with its '-', or 0 when the line has none.
size_t StampLength(const std::string& line) {
  static const char kShape[] = "dddd-dd-dd @dd:dd:dd-";
  // Without the closing null: 21 characters.
  const size_t length = sizeof kShape - 1;
  if (line.size() < length) return 0;
  for (size_t i = 0; i < length; ++i) {
    // Checks the shape only, so a month of 99 passes.
    if (kShape[i] == 'd' ? !IsDigit(line[i]) : line[i] != kShape[i]) return 0;
  }
  return length;
}

std::string Decoded(const std::string& bytes) {
  // A zero byte marks UTF-16 too, for a log whose start, and with it the byte order mark, is gone.
  const bool utf16 = (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
                      static_cast<uint8_t>(bytes[1]) == 0xFE) ||
                     bytes.find('\0') != std::string::npos;
  if (!utf16) return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  size_t start = bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
                         static_cast<uint8_t>(bytes[1]) == 0xFE
                     ? 2
                     : 0;
  Text text;
  // Low byte first; an odd byte at the end is dropped.
  for (size_t i = start; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                  (static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return Utf8(text);
}

}  // namespace

std::vector<LogRun> ReadLogRuns(const std::string& bytes) {
  const std::string text = Decoded(bytes);
  std::vector<LogRun> runs;
  uint32_t number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Skipped lines count too, so numbers match the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "<< Quillon (x86) Log >>") {
      runs.push_back({number, {}, false});
      continue;
    }
    if (line.empty() || line.rfind("<< OS Version:", 0) == 0) continue;
    const size_t stamp = StampLength(line);
    if (stamp != 0 && runs.empty()) runs.push_back({0, {}, false});  // its header cut off
    if (runs.empty()) continue;
    LogRun& run = runs.back();
    if (stamp != 0) {
      run.entries.push_back({number, line.substr(stamp)});
      // Set anew by each entry, so it holds only when the closing line is the last.
      run.ended = run.entries.back().message == kLogClosing;
    } else if (!run.entries.empty()) {
      run.entries.back().message += "\n" + line;
    }
  }
  return runs;
}

}  // namespace prereq::lint
